// sheafpdfgen: writes the PDF fixtures of the tests and the benchmark.
//   sheafpdfgen FIXTURE OUT.pdf
//   sheafpdfgen manual [--pages N] [--bookmarks M] [--labels] [--scripts] OUT.pdf
//   sheafpdfgen all DIR        (every fixture as DIR/NAME.pdf)
//   sheafpdfgen list
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

// Returns the exit status 2 so that callers can write return Usage(); status 1 is kept for a
// fixture that throws.
int Usage() {
  std::fprintf(stderr,
               "usage: sheafpdfgen FIXTURE OUT.pdf | manual [--pages N] [--bookmarks M] [--labels] [--scripts] OUT.pdf "
               "| all DIR | list\n");
  return 2;
}

// Accepts whole numbers from 1 to 1000000 and leaves value untouched otherwise. The test of *end
// refuses trailing text such as 12x, and a number too big for long is clamped by strtol and then
// fails the range check.
bool ParseCount(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > 1000000) return false;
  value = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && args[0] == "list") {
      std::printf("manual\t%s\n",
                  "a big manual as TeX writes it (--pages, --bookmarks; default 1500 each; --labels: roman front "
                  "matter; --scripts: chapters 2-6 titled in CJK, Korean, Hebrew, Arabic)");
      for (const auto& f : sheafpdfgen::AllFixtures()) std::printf("%s\t%s\n", f.name.c_str(), f.what.c_str());
      return 0;
    }
    if (args.size() == 2 && args[0] == "all") {
      // The first fixture that throws ends the run; files written before it stay in the directory.
      for (const auto& f : sheafpdfgen::AllFixtures()) f.write(args[1] + "/" + f.name + ".pdf");
      return 0;
    }
    if (!args.empty() && args[0] == "manual") {
      int pages = 1500, bookmarks = 1500;
      bool labels = false, scripts = false;
      std::string out;
      // An option's value is consumed by ++i. An option that ends the line without its value falls
      // through to the usage message, as do unknown options and a second output path.
      for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--pages" && i + 1 < args.size()) {
          if (!ParseCount(args[++i], pages)) return Usage();
        } else if (args[i] == "--bookmarks" && i + 1 < args.size()) {
          if (!ParseCount(args[++i], bookmarks)) return Usage();
        } else if (args[i] == "--labels") {
          labels = true;
        } else if (args[i] == "--scripts") {
          scripts = true;
        } else if (out.empty() && !args[i].empty() && args[i][0] != '-') {
          out = args[i];
        } else {
          return Usage();
        }
      }
      if (out.empty()) return Usage();
      sheafpdfgen::WriteManual(out, pages, bookmarks, labels, scripts);
      return 0;
    }
    // The list, all and manual forms have returned by now, so two arguments here mean a fixture
    // name and a path.
    if (args.size() != 2) return Usage();
    const sheafpdfgen::Fixture* f = sheafpdfgen::FindFixture(args[0]);
    if (!f) return Usage();
    f->write(args[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheafpdfgen: %s\n", e.what());
    return 1;
  }
}
