/*
 * Holds the input in a memory file whose descriptor stays open while the object lives, since the
 * path leads through it.
 */
#include "fuzz_pdf_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_target.h"

namespace sheaffuzz {

PdfInput::PdfInput(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("fuzz-input.pdf", MFD_CLOEXEC)) {
  if (fd_ < 0) FuzzCheckFailed("memfd_create", __FILE__, __LINE__);
  // A short write is carried on from where it stopped.
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd_, data + done, size - done);
    if (n <= 0) FuzzCheckFailed("write to the memory file", __FILE__, __LINE__);
    done += std::size_t(n);
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

PdfInput::~PdfInput() { close(fd_); }

}  // namespace sheaffuzz
