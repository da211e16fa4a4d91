#include "pdf_open.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <qpdf/QPDFExc.hh>
#include <sys/stat.h>

#include "pdf_document.h"

namespace sheafpdf {

std::string ReadWholeFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw PdfError(std::string("cannot open: ") + std::strerror(errno));
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0) throw PdfError(std::string("cannot read: ") + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw PdfError("is a folder, not a PDF file");
  std::string bytes;
  if (S_ISREG(info.st_mode)) bytes.reserve(size_t(info.st_size));
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  if (std::ferror(file.get())) throw PdfError(std::string("cannot read: ") + std::strerror(errno));
  return bytes;
}

void OpenFromMemory(QPDF& pdf, const std::string& bytes, const std::string& description) {
  // A PDF's header may follow up to a kilobyte of other bytes.
  if (bytes.substr(0, 1024).find("%PDF-") == std::string::npos) throw PdfError("not a PDF file");
  pdf.setSuppressWarnings(true);
  try {
    pdf.processMemoryFile(description.c_str(), bytes.data(), bytes.size());
    pdf.getRoot();
    pdf.getAllPages();
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) throw PdfError("encrypted: needs a password");
    throw PdfError("damaged beyond repair: " + e.getMessageDetail());
  } catch (const std::exception& e) {
    throw PdfError(std::string("damaged beyond repair: ") + e.what());
  }
}

std::string TakeLibraryWarnings(QPDF& pdf, size_t* count) {
  const std::vector<QPDFExc> warnings = pdf.getWarnings();
  if (count) *count = warnings.size();
  // The first that says more than that the file is damaged and being repaired.
  for (const QPDFExc& w : warnings) {
    const std::string detail = w.getMessageDetail();
    if (detail != "file is damaged" && detail.rfind("Attempting to reconstruct", 0) != 0) return detail;
  }
  return warnings.empty() ? std::string() : warnings.front().getMessageDetail();
}

}  // namespace sheafpdf
