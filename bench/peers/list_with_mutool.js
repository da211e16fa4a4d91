// The benchmark's MuPDF peer for listing: opens the file and walks its
// outline, resolving each item's page.
//   mutool run list_with_mutool.js SOURCE.pdf
var doc = new PDFDocument(scriptArgs[0]);
var items = 0, withPage = 0;
function walk(list) {
  for (var i = 0; i < list.length; ++i) {
    ++items;
    if (list[i].uri && doc.resolveLink(list[i].uri).page >= 0) ++withPage;
    if (list[i].down) walk(list[i].down);
  }
}
walk(doc.loadOutline() || []);
print(items + " bookmarks, " + withPage + " with a page");
