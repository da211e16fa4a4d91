// A connection to the CUPS server that the front opens itself and watches:
// libcups waits on it only a tick at a time, and between ticks the front
// checks for a signal, for the run's deadline (--timeout) and for the
// request's own bound. libcups's calls that open a connection of their own
// (cupsGetDests2, cupsGetDefault2, cupsGetNamedDest's fallbacks,
// cupsPrintFile2) are not used: they wait a minute at a time, deaf to both.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "front/options/option_table.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"

typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;

namespace sheafcast {

struct IppFree {
  void operator()(ipp_t* ipp) const;
};
using IppMessage = std::unique_ptr<ipp_t, IppFree>;

class CupsServer {
 public:
  // Connects (bounded like a request). Throws Failure when the server is
  // not there or does not answer, Interrupted, or the deadline's Failure.
  // requestSeconds 0: each request's bound is kCupsRequestSeconds, or
  // none but the run's deadline when the run has one.
  CupsServer(const SignalWatch& signals, const RunDeadline& deadline, double requestSeconds = 0);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Sends the request (taken) for `resource` ("/", "/printers/X"), with
  // `file`'s bytes as its document when given; returns the answer, whatever
  // its status. Throws as the constructor does when no answer comes.
  IppMessage Send(ipp_t* request, const std::string& resource, const std::string& file = "");
  // Reads `resource` (an HTTP GET) into the file descriptor; the HTTP status.
  int Get(const std::string& resource, int fd);

  // "localhost:631", or the socket's path.
  std::string Where() const;
  // The bound of each request from now on, in seconds, 0 as in the
  // constructor (a shorter one for a person waiting at the window).
  void SetRequestSeconds(double seconds);
  // Whether the last wait ended because the server did not answer.
  bool Stalled() const { return stalled_; }

 private:
  class Watch;
  static int KeepWaiting(http_t* http, void* self);
  void Begin();
  void ThrowIfStopped() const;
  void Connect();

  const SignalWatch& signals_;
  const RunDeadline& deadline_;
  double bound_;
  http_t* http_ = nullptr;
  double waited_ = 0;
  // Set by the request's watcher thread, which also shuts the socket so
  // that no wait inside libcups outlasts a signal or the deadline.
  std::atomic<int> signal_{0};
  std::atomic<bool> late_{false};
  bool stalled_ = false;
};

}  // namespace sheafcast
