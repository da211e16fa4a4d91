/*
 * Finds out whether an X server listens by connecting and closing again, with nothing sent.
 * DisplayAnswers splits the name into host and number, then tries the local sockets when the host
 * is empty or "unix", and TCP otherwise. Both ways end in Connects, which takes over the socket it
 * is given and closes it; the first connection that succeeds settles the answer.
 */
#include "front/host/display_check.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace sheafcast {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kFirstTcpPort = 6000;

// A non-blocking connect, waited for a bounded time. A local server whose
// queue of connections is full answers EAGAIN: it is there, and busy.
bool Connects(int fd, const sockaddr* address, socklen_t length) {
  if (fd < 0) return false;
  bool ok = connect(fd, address, length) == 0 || (address->sa_family == AF_UNIX && errno == EAGAIN);
  // The connection is still under way. poll reports the socket ready on success and on failure
  // alike, so SO_ERROR tells which it was.
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    ok = poll(&p, 1, kConnectMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  close(fd);
  return ok;
}

bool LocalAnswers(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (bool abstract : {true, false}) {  // the server listens on both on Linux
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name starts with a NUL and is exactly as long as this length says, so no closing
    // NUL is counted; a path counts one. For display 0 both come to 17 + 1 bytes after offsetof.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    if (Connects(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0),
                 reinterpret_cast<const sockaddr*>(&address), length))
      return true;
  }
  return false;
}

bool TcpAnswers(const std::string& host, int number) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(kFirstTcpPort + number).c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next)
    ok = Connects(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol), a->ai_addr,
                  a->ai_addrlen);
  freeaddrinfo(found);
  return ok;
}

}  // namespace

bool DisplayAnswers(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  // With the screen cut off, ":1.0" leaves "1". Digits only, and at most 6 of them, keep std::stoi
  // from throwing and the port sum within int.
  if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) return false;
  if (host.empty() || host == "unix") return LocalAnswers(number);
  return TcpAnswers(host, std::stoi(number));
}

}  // namespace sheafcast
