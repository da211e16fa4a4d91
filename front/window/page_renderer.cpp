#include "front/window/page_renderer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "exchange/page_pictures.h"
#include "front/host/process_group.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"
#include "front/run/forget_password.h"
#include "front/run/owned_fd.h"

namespace sheafcast {
namespace {

// Sharp enough for a window the size of a screen; a page takes a fraction of a second.
constexpr char kResolutionDpi[] = "110";
constexpr auto kRenderLimit = std::chrono::seconds(30);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// How feeding pdftoppm ended early. Not std::exceptions: the library, which
// writes into the pipe, catches those while it copies a stream and goes on.
struct StoppedReading {};
struct TookTooLong {};

// pdftoppm's standard input (non-blocking), written within the deadline,
// with the signals watched while the pipe is full. The library writes a
// token at a time: what it gives is sent on in pieces of kPiece.
class PipeToProgram : public Pipeline {
 public:
  PipeToProgram(int fd, const SignalWatch& signals, std::chrono::steady_clock::time_point deadline)
      : Pipeline("pdftoppm's input", nullptr), fd_(fd), signals_(signals), deadline_(deadline) {
    pending_.reserve(kPiece);
  }
  void write(unsigned char const* data, size_t length) override {
    pending_.insert(pending_.end(), data, data + length);
    if (pending_.size() >= kPiece) Send();
  }
  // The library calls it as it unwinds its own state (a destructor): what
  // went wrong waits for ThrowIfFailed.
  void finish() override {
    try {
      Send();
    } catch (const StoppedReading&) {
      failed_ = [] { throw StoppedReading{}; };
    } catch (const TookTooLong&) {
      failed_ = [] { throw TookTooLong{}; };
    } catch (const Interrupted& interrupted) {
      failed_ = [interrupted] { throw interrupted; };
    }
  }
  void ThrowIfFailed() const {
    if (failed_) failed_();
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  void Send() {
    signals_.ThrowIfArrived();  // also while the library reads the document
    const unsigned char* data = pending_.data();
    size_t length = pending_.size();
    while (length > 0) {
      const ssize_t n = ::write(fd_, data, length);
      if (n > 0) {
        data += n;
        length -= size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) throw StoppedReading{};  // it ended (SIGPIPE is ignored)
      if (std::chrono::steady_clock::now() > deadline_) throw TookTooLong{};
      pollfd ready[2] = {{fd_, POLLOUT, 0}, {signals_.Fd(), POLLIN, 0}};
      poll(ready, 2, 20);
      signals_.ThrowIfArrived();
    }
    pending_.clear();
  }

  int fd_;
  const SignalWatch& signals_;
  std::chrono::steady_clock::time_point deadline_;
  std::vector<unsigned char> pending_;
  std::function<void()> failed_;  // throws what ended the last piece
};

}  // namespace

PageRenderer::PageRenderer(std::string pdf, std::string folder, const SignalWatch& signals)
    : pdf_(std::move(pdf)), folder_(std::move(folder)), signals_(signals) {}

PageRenderer::~PageRenderer() { ForgetDocumentPassword(); }

void PageRenderer::ForgetDocumentPassword() {
  ForgetPassword(password_);
  alone_.reset();
}

std::string PageRenderer::FeedProtectedPage(int page, int input, std::chrono::steady_clock::time_point deadline) {
  try {
    if (!alone_) alone_ = std::make_unique<PageAlone>(pdf_, password_);
    PipeToProgram pipe(input, signals_, deadline);
    alone_->Write(page, pipe);
    pipe.ThrowIfFailed();
    return "";
  } catch (const StoppedReading&) {
    return "pdftoppm failed";
  } catch (const TookTooLong&) {
    return "pdftoppm took too long";
  } catch (const std::exception& e) {  // the library's, or the document's own (sheafpdf::PdfError)
    return std::string("page ") + std::to_string(page) + " cannot be copied: " + e.what();
  }
}

void PageRenderer::ShowDocument(std::string pdf, const std::string& password) {
  ForgetDocumentPassword();
  pdf_ = std::move(pdf);
  password_ = password;
  failed_.clear();
  warned_ = false;
  std::error_code ec;
  std::vector<std::filesystem::path> pictures;
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, 5, "page-") == 0 && name.size() > 9 && name.compare(name.size() - 4, 4, ".bmp") == 0)
      pictures.push_back(it->path());
  }
  for (const auto& picture : pictures) std::filesystem::remove(picture, ec);
}

void PageRenderer::Render(int page) {
  // A page asked for again after the window let its picture go is rendered
  // again; one that could not be rendered is not tried twice.
  const std::string picture = folder_ + "/" + sheafexchange::PictureFileName(page);
  if (page < 1 || failed_.count(page) || access(picture.c_str(), F_OK) == 0) return;
  const std::string prefix = folder_ + "/.render-" + std::to_string(page);
  const std::string pixmap = prefix + ".ppm";
  std::string why;
  const bool protectedPage = !password_.empty();
  int ends[2] = {-1, -1};
  if (protectedPage && pipe2(ends, O_CLOEXEC) != 0) why = std::string("cannot make a pipe: ") + std::strerror(errno);
  OwnedFd input(ends[0]), feed(ends[1]);
  if (why.empty()) {
    const std::string shown = std::to_string(protectedPage ? 1 : page);  // the page alone is page 1
    ProcessGroup pdftoppm({{"pdftoppm", "-f", shown, "-l", shown, "-r", kResolutionDpi, "-singlefile", "-q",
                            protectedPage ? std::string("-") : pdf_, prefix},
                           {},
                           input.Get()},
                          signals_.OriginalMask());
    // Quiet (-q), so nothing is written to the pipes it is given.
    const auto deadline = std::chrono::steady_clock::now() + kRenderLimit;
    if (protectedPage) {
      input.Close();  // pdftoppm's copy is the only one: it sees the end of the page
      fcntl(feed.Get(), F_SETFL, O_NONBLOCK);
      why = FeedProtectedPage(page, feed.Get(), deadline);
      feed.Close();
    }
    int status = 0;
    while (why.empty() && !pdftoppm.Exited(&status)) {
      if (std::chrono::steady_clock::now() > deadline) {
        why = "pdftoppm took too long";
        break;
      }
      pollfd signal{signals_.Fd(), POLLIN, 0};
      poll(&signal, 1, 20);
      signals_.ThrowIfArrived();
    }
    if (why.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) why = "pdftoppm failed";
  }
  if (why.empty()) {
    try {  // put in place whole, so the window never reads half a picture
      PutFileInPlace(picture, sheafexchange::BitmapFromPixmap(ReadWhole(pixmap)), Lasting::Scratch);
    } catch (const std::invalid_argument& e) {
      why = e.what();
    } catch (const Failure& f) {  // a full disk, say
      why = f.what();
    }
  }
  std::remove(pixmap.c_str());
  if (!why.empty()) {
    failed_.insert(page);
    if (!warned_)
      std::cerr << "sheafcast: no picture of page " << page << " (" << why << "); the window shows its number\n";
    warned_ = true;
  }
}

}  // namespace sheafcast
