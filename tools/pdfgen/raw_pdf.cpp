/*
 * Assembles a PDF in memory from object bodies kept as text, then writes it in two pieces. Add
 * numbers bodies from 1, and Write lays them out in that order, noting each byte offset for the
 * cross-reference table. Bodies go out unparsed, so their syntax and references are up to the
 * caller.
 */
#include "raw_pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sheafpdfgen {

int RawPdf::Add(const std::string& body) {
  bodies_.push_back(body);
  return int(bodies_.size());
}

// Numbers start at 1; one not yet added, or 0, makes at() throw std::out_of_range.
void RawPdf::Set(int number, const std::string& body) { bodies_.at(size_t(number - 1)) = body; }

std::string StreamObject(const std::string& data, const std::string& extraKeys) {
  // /Length counts only the data, not the newline before endstream.
  return "<< /Length " + std::to_string(data.size()) + (extraKeys.empty() ? "" : " " + extraKeys) + " >>\nstream\n" +
         data + "\nendstream";
}

void RawPdf::Write(const std::string& path, int root, std::uint64_t hole) const {
  std::string head = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::uint64_t> offsets;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    // Taken before the object is appended: the header is 15 bytes, so object 1 starts at 15.
    offsets.push_back(head.size());
    head += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
  }
  const std::uint64_t xref = head.size() + hole;
  std::string tail = "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (std::uint64_t o : offsets) {
    // Each entry must be exactly 20 bytes, hence the space before the newline.
    std::snprintf(line, sizeof line, "%010llu 00000 n \n", (unsigned long long)o);
    tail += line;
  }
  tail += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + Ref(root) + " >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  const auto put = [&](const std::string& bytes, off_t at) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, at + off_t(done));
      if (n <= 0) {
        // Saved first, since close may overwrite errno.
        const int e = errno;
        close(fd);
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(e));
      }
      done += size_t(n);
    }
  };
  put(head, 0);
  put(tail, off_t(xref));  // seeking past the end leaves the hole unallocated
  if (close(fd) != 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace sheafpdfgen
