/*
 * Fetch has the server write a queue's PPD into an unnamed memory file, lets libcups parse it and
 * returns an object that owns the result, or nullptr. The constructor marks the defaults and
 * copies the options into a plain list once; Find and Choice search that list, ignoring case.
 * Choice also asks the parsed PPD about custom values, so it stays open until the destructor
 * closes it.
 */
#define _PPD_DEPRECATED  // the PPD API is what lpoptions -l itself reads
#include "front/deliver/queue_ppd.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "front/run/failure.h"

namespace sheafcast {
namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

bool SameWord(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::unique_ptr<QueuePpd> QueuePpd::Fetch(CupsServer& server, const std::string& queue) {
  const Fd file{memfd_create("sheafcast-ppd", MFD_CLOEXEC)};
  if (file.fd < 0) throw Failure(std::string("cannot hold the printer's PPD (") + std::strerror(errno) + ")");
  // Queue names hold no '/', '#' or space: CUPS takes no other.
  const int status = server.Get("/printers/" + queue + ".ppd", file.fd);
  if (status != HTTP_STATUS_OK) return nullptr;
  // ppdOpenFd reads from the descriptor's current offset, so that goes back to the first byte
  // before parsing.
  if (lseek(file.fd, 0, SEEK_SET) != 0) return nullptr;
  ppd_file_t* ppd = ppdOpenFd(file.fd);
  if (ppd == nullptr) return nullptr;  // not a PPD CUPS could read either
  return std::unique_ptr<QueuePpd>(new QueuePpd(ppd));
}

QueuePpd::QueuePpd(ppd_file_t* ppd) : ppd_(ppd) {
  // Must run before the loop: it sets the marked flags from which each option's default is taken.
  ppdMarkDefaults(ppd_);
  for (ppd_option_t* o = ppdFirstOption(ppd_); o != nullptr; o = ppdNextOption(ppd_)) {
    if (std::strcmp(o->keyword, "PageRegion") == 0) continue;  // PageSize's twin, which lpoptions -l leaves out
    PpdOption option{o->keyword, o->text, {}, ""};
    for (int c = 0; c < o->num_choices; ++c) {
      option.choices.push_back(o->choices[c].choice);
      if (o->choices[c].marked) option.marked = o->choices[c].choice;
    }
    options_.push_back(std::move(option));
  }
}

QueuePpd::~QueuePpd() { ppdClose(ppd_); }

const PpdOption* QueuePpd::Find(const std::string& keyword) const {
  for (const PpdOption& o : options_)
    if (SameWord(o.keyword, keyword)) return &o;
  return nullptr;
}

std::optional<std::string> QueuePpd::Choice(const std::string& keyword, const std::string& value) const {
  const PpdOption* option = Find(keyword);
  if (option == nullptr) return std::nullopt;
  for (const std::string& c : option->choices)
    if (SameWord(c, value)) return c;
  // Listed choices had first say: "a4" has matched a listed "A4" and come back in that spelling.
  // From here on a value returns as the caller wrote it; "Custom." alone, exactly 7 characters, is
  // refused.
  const bool custom = ppdFindCustomOption(ppd_, option->keyword.c_str()) != nullptr;
  if (custom && value.size() > 7 && strncasecmp(value.c_str(), "Custom.", 7) == 0) return value;
  if (custom && SameWord(option->keyword, "PageSize") && value.find('x') != std::string::npos) return value;
  return std::nullopt;
}

}  // namespace sheafcast
