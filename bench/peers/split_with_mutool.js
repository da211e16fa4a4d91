// The one-process peer of the front's job writer, for the benchmark:
//   mutool run split_with_mutool.js SOURCE.pdf OUTDIR FIRST-LAST...
// writes OUTDIR/job<n>.pdf for each range (pages numbered from 1), grafting
// the pages (their annotations come with them) into a new document each.
var source = new PDFDocument(scriptArgs[0]);
var outdir = scriptArgs[1];
for (var j = 2; j < scriptArgs.length; ++j) {
  var range = scriptArgs[j].split("-");
  var out = new PDFDocument();
  var map = out.newGraftMap();
  for (var p = parseInt(range[0], 10); p <= parseInt(range[1], 10); ++p) map.graftPage(-1, source, p - 1);
  out.save(outdir + "/job" + (j - 1) + ".pdf", "compress");
}
