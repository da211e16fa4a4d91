#!/usr/bin/env bash
# Makes samples/sample.pdf with Ghostscript: 20 pages, each saying "Page N"
# in large type and a little wider than the one before, and a bookmark tree
# of several levels with the cases that matter: a last child, a last child of
# a last child, siblings on the same page, a sibling on an earlier page, and a
# bookmark whose action leads to no page (a link to a web address).
set -euo pipefail
out="${1:-$(dirname "$0")/sample.pdf}"
ps="$(mktemp --suffix .ps)"
trap 'rm -f "$ps"' EXIT
{
  echo '%!PS'
  for n in $(seq 1 20); do
    w=$((400 + n))
    echo "<< /PageSize [$w 560] >> setpagedevice"
    echo "/Helvetica findfont 48 scalefont setfont 60 300 moveto (Page $n) show showpage"
  done
  # /Count: the number of children, negative for a closed entry.
  cat <<'MARKS'
[/Title (Part I) /Page 1 /Count 2 /OUT pdfmark
[/Title (Chapter 1) /Page 3 /OUT pdfmark
[/Title (Chapter 2) /Page 6 /Count 2 /OUT pdfmark
[/Title (Section 2.1) /Page 7 /OUT pdfmark
[/Title (Section 2.2) /Page 9 /OUT pdfmark
[/Title (Part II) /Page 13 /Count 3 /OUT pdfmark
[/Title (Chapter 3) /Page 14 /OUT pdfmark
[/Title (Chapter 4) /Page 14 /OUT pdfmark
[/Title (Chapter 5) /Page 12 /OUT pdfmark
[/Title (Appendix) /Page 16 /Count 1 /OUT pdfmark
[/Title (Web site) /Action << /Subtype /URI /URI (https://sheafcast.test/) >> /OUT pdfmark
MARKS
} >"$ps"
gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sOutputFile="$out.part" "$ps"
mv "$out.part" "$out"
echo "wrote $out"
