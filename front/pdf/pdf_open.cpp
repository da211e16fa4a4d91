/*
 * Opens a PDF for the library and turns what goes wrong into PdfError or PasswordNeeded. Source
 * picks how the bytes are read: a regular file at offsets through its descriptor, anything else
 * but a folder copied whole into memory. Open then has the library parse them, and reads the pages
 * as well for OpenFile but not for OpenStructure.
 */
#include "pdf_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>

#include "pdf_document.h"
#include "pdf_file_input.h"
#include "pdf_page_tree.h"

namespace sheafpdf {
namespace {

constexpr size_t kHeaderWindow = 1024;  // a PDF's header may follow up to a kilobyte of other bytes

PdfError SystemError(const char* what) { return PdfError(std::string(what) + ": " + std::strerror(errno)); }

bool HasHeader(const std::string& start) { return start.find("%PDF-") != std::string::npos; }

// A pipe or other stream cannot be read at offsets: its bytes are kept.
std::shared_ptr<InputSource> ReadStream(int fd, const std::string& path) {
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The error is built before close, which may change errno.
      const PdfError e = SystemError("cannot read");
      close(fd);
      throw e;
    }
    if (n == 0) break;
    bytes.append(chunk, size_t(n));
  }
  close(fd);
  if (!HasHeader(bytes.substr(0, kHeaderWindow))) throw PdfError("not a PDF file");
  // The true passed below makes the input source the owner of this buffer, so it is not deleted
  // here.
  auto* buffer = new Buffer(bytes.size());
  std::memcpy(buffer->getBuffer(), bytes.data(), bytes.size());
  return std::make_shared<BufferInputSource>(path, buffer, true);
}

std::shared_ptr<InputSource> Source(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw SystemError("cannot open");
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const PdfError e = SystemError("cannot read");
    close(fd);
    throw e;
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    throw PdfError("is a folder, not a PDF file");
  }
  if (!S_ISREG(info.st_mode)) return ReadStream(fd, path);
  std::string start(kHeaderWindow, '\0');
  ssize_t n;
  // A file shorter than the window gives a smaller n, to which start is cut below; an empty one
  // gives 0 and fails the header test.
  do {
    n = pread(fd, start.data(), start.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const PdfError e = SystemError("cannot read");
    close(fd);
    throw e;
  }
  start.resize(size_t(n));
  if (!HasHeader(start)) {
    close(fd);
    throw PdfError("not a PDF file");
  }
  return std::make_shared<PreadInputSource>(fd, path);
}

std::shared_ptr<InputSource> Open(QPDF& pdf, const std::string& path, const std::string& password, bool pages) {
  std::shared_ptr<InputSource> source = Source(path);
  // Keeps the library from printing warnings; they are still collected for TakeLibraryWarnings.
  pdf.setSuppressWarnings(true);
  try {
    pdf.processInputSource(source, password.empty() ? nullptr : password.c_str());
    // Asked for its check alone: a file without a usable catalog fails here, inside the try, even
    // when the pages are not wanted.
    pdf.getRoot();
    if (!pages) return source;
    CheckPageTree(pdf);
    pdf.getAllPages();
    return source;
  } catch (const PdfError&) {
    throw;
  } catch (const QPDFExc& e) {
    // The second argument tells a wrong password (true) from none given (false).
    if (e.getErrorCode() == qpdf_e_password)
      throw PasswordNeeded(
          password.empty() ? "encrypted: needs a password" : "encrypted: the password does not open it",
          !password.empty());
    throw PdfError("damaged beyond repair: " + e.getMessageDetail());
  } catch (const std::exception& e) {
    throw PdfError(std::string("damaged beyond repair: ") + e.what());
  }
}

}  // namespace

std::shared_ptr<InputSource> OpenFile(QPDF& pdf, const std::string& path, const std::string& password) {
  return Open(pdf, path, password, true);
}

void OpenStructure(QPDF& pdf, const std::string& path, const std::string& password) {
  Open(pdf, path, password, false);
}

// getWarnings also empties the library's list, so a second call reports only what came up since
// the first.
std::string TakeLibraryWarnings(QPDF& pdf, size_t* count) {
  const std::vector<QPDFExc> warnings = pdf.getWarnings();
  if (count) *count = warnings.size();
  // The first that says more than that the file is damaged and being repaired.
  for (const QPDFExc& w : warnings) {
    const std::string& detail = w.getMessageDetail();
    if (detail != "file is damaged" && detail.rfind("Attempting to reconstruct", 0) != 0) return detail;
  }
  // Reached when there are only general warnings, and then the first of them serves, or when there
  // are none, which gives an empty string.
  return warnings.empty() ? std::string() : warnings.front().getMessageDetail();
}

}  // namespace sheafpdf
