#!/usr/bin/env python3
"""The front on real PDF files: the jobs it writes and their pages, the
trace viewer, a CUPS printer, and every kind of bad input."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
FRONT = os.path.join(ROOT, "front", "sheafcast")
SAMPLE = os.path.join(ROOT, "samples", "sample.pdf")
PRINTER = "SheafcastPDF"


def make_pdf(path, pages, marks):
    """A PDF whose page n says "Page n", with bookmarks from pdfmark lines."""
    ps = path + ".ps"
    with open(ps, "w") as f:
        f.write("%!PS\n")
        for n in range(1, pages + 1):
            f.write(f"/Helvetica findfont 40 scalefont setfont 50 300 moveto (Page {n}) show showpage\n")
        f.write("\n".join(marks) + "\n")
    subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", f"-sOutputFile={path}", ps],
                   check=True)
    os.remove(ps)


def page_texts(pdf):
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, text=True, check=True).stdout
    return [t.strip() for t in text.split("\f") if t.strip()]


def sheafcast(*args, cwd=None):
    env = dict(os.environ)
    return subprocess.run([sys.executable, FRONT, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          cwd=cwd, env=env)


class FrontTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sheafcast-test-")
        self.out = os.path.join(self.dir, "out")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def written(self):
        return sorted(os.listdir(self.out)) if os.path.isdir(self.out) else []

    def assert_jobs(self, result, expected):
        """expected: (first, last) numbered from 1; each file holds exactly those pages, in order."""
        self.assertEqual(result.returncode, 0, result.stderr)
        files = self.written()
        self.assertEqual(len(files), len(expected), files)
        for name, (first, last) in zip(files, expected):
            self.assertIn(f"-pages{first}-{last}.pdf", name)
            self.assertEqual(page_texts(os.path.join(self.out, name)),
                             [f"Page {n}" for n in range(first, last + 1)], name)
            self.assertRegex(result.stdout, rf"\n\s+\d+\s+{first}\s+{last}\s+{last - first + 1}\s+\S*{name}")

    def assert_refused(self, result, message, code=None):
        self.assertNotEqual(result.returncode, 0)
        if code is not None:
            self.assertEqual(result.returncode, code)
        lines = [l for l in result.stderr.splitlines() if l.strip()]
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertTrue(lines[0].startswith("sheafcast: "), lines[0])
        self.assertIn(message, lines[0])
        self.assertEqual(self.written(), [], "nothing is written")


class SamplePdf(FrontTest):
    def test_the_sample_as_the_readme_runs_it(self):
        r = sheafcast(SAMPLE, "-s", "Part I", "-s", "Part I/Chapter 2", "-s", "Part II/Chapter 5", "-s", "3",
                      "--yes", "--out", self.out)
        # Part I 1-12; Chapter 2 ends where Part I did: skipped; Chapter 5 (a last
        # child) starts on Part I's last page: printed whole; Appendix to the end.
        self.assert_jobs(r, [(1, 12), (12, 15), (16, 20)])
        self.assertIn("Dialog: You are about to print pages attached 4 selected bookmarks. -> OK", r.stdout)

    def test_worked_cases_of_the_sample(self):
        cases = [
            (["Part I/Chapter 2/Section 2.2"], [(9, 20)]),    # last child of a last child: one level only
            (["1.1"], [(3, 5)]),                                # by position
            (["Part II/Chapter 3"], [(14, 14)]),               # next sibling on the same page
            (["Part II/Chapter 4"], [(14, 14)]),               # next sibling on an earlier page
            (["Appendix/Web site"], [(1, 20)]),                 # leads nowhere: the view had not moved
            (["Part II", "Part II/Chapter 3"], [(13, 15), (14, 14)]),  # printed again, in the given order
        ]
        for selection, expected in cases:
            with self.subTest(selection=selection):
                shutil.rmtree(self.out, ignore_errors=True)
                args = [SAMPLE, "--yes", "--out", self.out]
                for s in selection:
                    args += ["--select", s]
                self.assert_jobs(sheafcast(*args), expected)

    def test_list_shows_positions_titles_and_pages(self):
        r = sheafcast(SAMPLE, "--list")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("20 pages, 11 bookmarks", r.stdout)
        self.assertRegex(r.stdout, r"2\.3\s+Chapter 5\s+\(page 12\)")
        self.assertRegex(r.stdout, r"3\.1\s+Web site\s+\(no page\)")

    def test_no_selection_is_the_plug_ins_alert_and_no_job(self):
        r = sheafcast(SAMPLE, "--yes", "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Alert: Please select bookmarks to print", r.stdout)
        self.assertIn("0 jobs", r.stdout)
        self.assertEqual(self.written(), [])

    def test_declining_the_dialog_writes_nothing(self):
        r = sheafcast(SAMPLE, "-s", "1", "--no", "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("-> Cancel", r.stdout)
        self.assertEqual(self.written(), [])

    def test_the_trace_viewer_receives_the_runs_lines(self):
        r = sheafcast(SAMPLE, "-s", "1.1", "-s", "1.1", "--yes", "--trace", "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = [l[len("[trace] "):] for l in r.stdout.splitlines() if l.startswith("[trace] ")]
        self.assertEqual(lines, ["ss", "ss2", "ups1", "ups2", "start=2 end=4", "ups4", "ups2", "ups5", "ups6"])


class SmallPdfs(FrontTest):
    def test_a_small_tree(self):
        pdf = os.path.join(self.dir, "small.pdf")
        make_pdf(pdf, 6, ["[/Title (One) /Page 1 /Count 1 /OUT pdfmark", "[/Title (One a) /Page 2 /OUT pdfmark",
                          "[/Title (Two) /Page 4 /OUT pdfmark"])
        r = sheafcast(pdf, "-s", "One/One a", "-s", "2", "--yes", "--out", self.out)
        self.assert_jobs(r, [(2, 3), (4, 6)])
        self.assertTrue(all(n.startswith("small-job") for n in self.written()))

    def test_titles_beyond_ascii_are_selected_by_title(self):
        pdf = os.path.join(self.dir, "unicode.pdf")
        # "Über aus" and "Ωmega", as PDF text strings in UTF-16
        make_pdf(pdf, 4, ["[/Title <FEFF00DC0062006500720020006100750073> /Page 1 /OUT pdfmark",
                          "[/Title <FEFF03A9006D006500670061> /Page 3 /OUT pdfmark"])
        r = sheafcast(pdf, "-s", "Ωmega", "-s", "Über aus", "--yes", "--out", self.out)
        self.assert_jobs(r, [(3, 4), (1, 2)])
        self.assertIn('"Ωmega"', r.stdout)
        shutil.rmtree(self.out)
        self.assert_refused(sheafcast(pdf, "-s", "Omega", "--yes", "--out", self.out), 'no bookmark "Omega"')

    def test_jobs_sort_in_job_order(self):
        pdf = os.path.join(self.dir, "many.pdf")
        marks = [f"[/Title (B{n}) /Page {n} /OUT pdfmark" for n in range(12, 0, -1)]
        make_pdf(pdf, 12, marks)
        r = sheafcast(pdf, *sum((["-s", str(i)] for i in range(1, 13)), []), "--yes", "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        numbers = [int(re.search(r"job(\d+)", n).group(1)) for n in self.written()]
        self.assertEqual(numbers, list(range(1, 13)))
        self.assertEqual(self.written()[0], "many-job001-pages12-12.pdf")


class BadInput(FrontTest):
    def test_each_is_one_clear_line_and_no_output(self):
        notpdf = os.path.join(self.dir, "notes.pdf")
        with open(notpdf, "w") as f:
            f.write("just text\n")
        encrypted = os.path.join(self.dir, "locked.pdf")
        subprocess.run(["qpdf", "--encrypt", "user", "owner", "256", "--", SAMPLE, encrypted], check=True)
        damaged = os.path.join(self.dir, "damaged.pdf")
        with open(SAMPLE, "rb") as f:
            data = f.read()
        with open(damaged, "wb") as f:
            f.write(data[: len(data) // 2])
        plain = os.path.join(self.dir, "plain.pdf")
        make_pdf(plain, 2, [])
        a_file = os.path.join(self.dir, "a-file")
        open(a_file, "w").close()

        cases = [
            ("missing file", [os.path.join(self.dir, "nowhere.pdf"), "--yes"], "no such file"),
            ("not a PDF", [notpdf, "--yes"], "not a PDF file"),
            ("encrypted", [encrypted, "--yes"], "encrypted"),
            ("damaged", [damaged, "--yes"], "damaged"),
            ("no bookmarks", [plain, "--yes"], "has no bookmarks"),
            ("title that names none", [SAMPLE, "-s", "Part IX", "--yes"], 'no bookmark "Part IX"'),
            ("position that names none", [SAMPLE, "-s", "2.9", "--yes"], "no bookmark at position 2.9"),
            ("unknown option", [SAMPLE, "--colour"], "unrecognized arguments: --colour"),
            ("both answers", [SAMPLE, "--yes", "--no"], "not allowed with"),
            ("unwritable output folder", [SAMPLE, "-s", "1", "--yes", "--out", os.path.join(a_file, "out")],
             "cannot write there"),
            ("printer that does not exist", [SAMPLE, "-s", "1", "--yes", "--printer", "NoSuchPrinter"],
             "NoSuchPrinter"),
        ]
        for name, args, message in cases:
            with self.subTest(name):
                if "--out" not in args:
                    args = args + ["--out", self.out]
                self.assert_refused(sheafcast(*args), message)


def printer_ready():
    if shutil.which("lpstat") is None:
        return False
    return subprocess.run(["lpstat", "-p", PRINTER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def cups_pdf_folder():
    """Where cups-pdf puts the jobs of this user."""
    out = "${HOME}/PDF"
    try:
        with open("/etc/cups/cups-pdf.conf") as f:
            for line in f:
                if line.startswith("Out "):
                    out = line.split(None, 1)[1].strip()
    except OSError:
        pass
    return os.path.expandvars(out.replace("${HOME}", os.path.expanduser("~")))


@unittest.skipUnless(printer_ready(), f"CUPS printer {PRINTER} (cups-pdf) is not set up: scripts/start_cups.sh makes it")
class CupsPrinter(FrontTest):
    def test_jobs_reach_the_printer_with_their_pages(self):
        folder = cups_pdf_folder()
        started = time.time() - 1  # cups-pdf may reuse a name: go by the time written
        r = sheafcast(SAMPLE, "-s", "1.1", "-s", "Part II", "--yes", "--printer", PRINTER)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, rf"2 jobs submitted to {PRINTER}")
        self.assertIn(f"{PRINTER}-", r.stdout)
        deadline = time.time() + 60
        new = []
        while time.time() < deadline:
            new = sorted((p for p in glob.glob(os.path.join(folder, "sample*.pdf")) if os.path.getmtime(p) >= started),
                         key=os.path.getmtime)
            if len(new) >= 2:
                break
            time.sleep(0.5)
        self.assertEqual(len(new), 2, f"cups-pdf wrote {new} in {folder}")
        time.sleep(1)  # cups-pdf writes a file, then closes it
        texts = sorted(page_texts(p) for p in new)
        self.assertEqual(texts, sorted([["Page 3", "Page 4", "Page 5"], ["Page 13", "Page 14", "Page 15"]]))
        self.assertEqual(self.written(), [], "no job file in the output folder when printing")


if __name__ == "__main__":
    unittest.main(verbosity=2)
