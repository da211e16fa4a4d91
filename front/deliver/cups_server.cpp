#include "front/deliver/cups_server.h"

#include <cups/cups.h>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "front/run/failure.h"

namespace sheafcast {
namespace {

using Clock = std::chrono::steady_clock;

// libcups waits this long at a time before it asks whether to go on: a
// signal is acted on within it.
constexpr double kTickSeconds = 0.1;
// Each attempt to connect; a server that refuses does so at once, one that
// is not reached is tried again until the request's bound.
constexpr int kConnectAttemptMs = 250;
// How often a request's watcher looks at the deadline between signals.
constexpr int kWatchTickMs = 50;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

void IppFree::operator()(ipp_t* ipp) const { ippDelete(ipp); }

// For the length of one request: a thread that waits for a signal or the
// deadline and then shuts the connection's socket, which ends whatever wait
// libcups is in (some are a second long and ask no callback). Only while a
// request runs, so that a signal at any other time reaches the run's own waits.
class CupsServer::Watch {
 public:
  explicit Watch(CupsServer& server) : server_(server) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Watch() {
    done_ = true;
    thread_.join();
  }

 private:
  void Run() {
    while (!done_) {
      pollfd fd{server_.signals_.Fd(), POLLIN, 0};
      if (poll(&fd, 1, kWatchTickMs) > 0 && (fd.revents & POLLIN)) {
        if (const int s = server_.signals_.Take()) {
          server_.signal_ = s;
          break;
        }
      }
      if (server_.deadline_.Passed()) {
        server_.late_ = true;
        break;
      }
    }
    if (!done_ && server_.http_ != nullptr) shutdown(httpGetFd(server_.http_), SHUT_RDWR);
  }

  CupsServer& server_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

CupsServer::CupsServer(const SignalWatch& signals, const RunDeadline& deadline, double requestSeconds)
    : signals_(signals), deadline_(deadline) {
  SetRequestSeconds(requestSeconds);
  Connect();
}

void CupsServer::SetRequestSeconds(double seconds) {
  if (seconds > 0) bound_ = seconds;
  else bound_ = deadline_.Limited() ? std::numeric_limits<double>::infinity() : double(kCupsRequestSeconds);
}

CupsServer::~CupsServer() { httpClose(http_); }

void CupsServer::Connect() {
  Begin();
  const Clock::time_point start = Clock::now();
  while (true) {
    const Clock::time_point attempt = Clock::now();
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectAttemptMs, nullptr);
    if (http_ != nullptr) break;
    if (Since(attempt) < kConnectAttemptMs / 2000.0)  // refused, or no such socket: no use waiting
      throw Failure("cannot reach the CUPS server at " + Where() + " (is it running?)");
    if (const int s = signals_.Take()) signal_ = s;
    else if (deadline_.Passed()) late_ = true;
    else if (Since(start) >= bound_) stalled_ = true;
    ThrowIfStopped();
  }
  httpSetTimeout(http_, kTickSeconds, &CupsServer::KeepWaiting, this);
}

int CupsServer::KeepWaiting(http_t*, void* self) {
  CupsServer& s = *static_cast<CupsServer*>(self);
  if (s.signal_ != 0 || s.late_ || s.stalled_) return 0;
  s.waited_ += kTickSeconds;
  if (s.waited_ + kTickSeconds / 2 >= s.bound_) {
    s.stalled_ = true;
    return 0;
  }
  return 1;
}

void CupsServer::Begin() {
  waited_ = 0;
  stalled_ = false;
}

void CupsServer::ThrowIfStopped() const {
  if (signal_ != 0) throw Interrupted{signal_.load()};
  if (late_) throw deadline_.Exceeded();
  if (stalled_)
    throw Failure("the CUPS server at " + Where() + " did not answer within " +
                  std::to_string(int(std::lround(bound_))) + " seconds");
}

IppMessage CupsServer::Send(ipp_t* request, const std::string& resource, const std::string& file) {
  Begin();
  IppMessage answer;
  {
    const Watch watch(*this);  // gone before the check, so that no signal it took goes unseen
    answer.reset(file.empty() ? cupsDoRequest(http_, request, resource.c_str())
                              : cupsDoFileRequest(http_, request, resource.c_str(), file.c_str()));
  }
  ThrowIfStopped();
  if (!answer) throw Failure("the CUPS server at " + Where() + " failed the request (" + cupsLastErrorString() + ")");
  return answer;
}

int CupsServer::Get(const std::string& resource, int fd) {
  Begin();
  http_status_t status;
  {
    const Watch watch(*this);
    status = cupsGetFd(http_, resource.c_str(), fd);
  }
  ThrowIfStopped();
  return int(status);
}

std::string CupsServer::Where() const {
  std::string server = cupsServer();
  if (!server.empty() && server[0] == '/') return server;
  return server + ':' + std::to_string(ippPort());
}

}  // namespace sheafcast
