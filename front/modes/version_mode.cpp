/*
 * Prints a version report line by line, gathering each part on its own: the host and module from
 * their files, RE2 from the libraries loaded in this process, Wine by running it. The helpers
 * return an empty string when they find nothing, and Or puts words in its place, so one absent
 * part does not stop the report.
 */
#include "front/modes/version_mode.h"

#include <cups/cups.h>
#include <link.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <qpdf/QPDF.hh>
#include <string>

#include "front/host/pe_version.h"
#include "front/host/program_parts.h"
#include "front/run/failure.h"
#include "front/run/path_names.h"
#include "sheafcast_version.h"

namespace sheafcast {
namespace {

std::string Or(const std::string& text, const char* otherwise) { return text.empty() ? otherwise : text; }

// "wine-8.0 (Debian 8.0~repack-4)": asked of the program itself, bounded,
// with nothing of ours open; it needs no prefix.
std::string WineVersion() {
  // pclose also waits for the shell that popen started, on every return below.
  struct Closer {
    void operator()(FILE* f) const { pclose(f); }
  };
  // Without Wine the error text is discarded and no line arrives, which gives the empty result.
  const std::unique_ptr<FILE, Closer> wine(popen("timeout 10 wine --version </dev/null 2>/dev/null", "r"));
  if (!wine) return "";
  char line[200] = {};
  if (std::fgets(line, sizeof line, wine.get()) == nullptr) return "";
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// RE2 states no version of its own: the file of the library loaded, as
// its release names it (libre2.so.9.0.0).
std::string Re2Library() {
  std::string found;
  // The callback captures nothing, as a C function pointer requires, so the result travels through
  // `data`; returning 0 goes on to the next object, 1 stops.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/libre2.so") == std::string::npos) return 0;
        // Follows the links from the loaded name to the release's file; if that fails, the loaded
        // name is used.
        char* real = realpath(name.c_str(), nullptr);
        const std::string path = real != nullptr ? real : name;
        free(real);
        *static_cast<std::string*>(data) = BaseName(path);
        return 1;
      },
      &found);
  return found;
}

}  // namespace

void PrintVersion(std::ostream& out) {
  out << "sheafcast " << SHEAFCAST_VERSION << "\n";
  // Caught here so that missing parts still leave the libraries and Wine lines to print.
  try {
    const ProgramParts parts = FindProgramParts();
    out << "host: sheafhost.exe " << Or(PeFileVersion(parts.Host()), "(no version)") << ", in " << parts.folder << "\n";
    out << "module: Sheafcast.api " << Or(PeFileVersion(parts.Module()), "(missing or no version)") << "\n";
  } catch (const Failure& e) {
    out << "host: " << e.what() << "\n";
  }
  out << "libraries: libqpdf " << QPDF::QPDFVersion() << ", libcups " << CUPS_VERSION_MAJOR << "." << CUPS_VERSION_MINOR
      << "." << CUPS_VERSION_PATCH << ", RE2 " << Or(Re2Library(), "(not loaded)") << "\n";
  out << "wine: " << Or(WineVersion(), "not found") << "\n";
}

}  // namespace sheafcast
