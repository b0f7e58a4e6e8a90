// korvo/gui/tolka_chat/loopback_listener_test_support.h — a listening socket on 127.0.0.1 that
// tells whether anyone connected: a test points an image or logo address at it to see that the
// chat fetched, or did not fetch, what a line or a row names.
//   const LoopbackListener server;
//   ... render with fmt::format("http://127.0.0.1:{}/x.png", server.port) ...
//   EXPECT_FALSE(server.connected());
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvo::gui::tolka_chat {

struct LoopbackListener {
  LoopbackListener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd, 4) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
  }
  ~LoopbackListener() { ::close(fd); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  // Takes one waiting connection, if there is one.
  bool connected() const {
    const int c = ::accept(fd, nullptr, nullptr);
    if (c >= 0) ::close(c);
    return c >= 0;
  }
  int fd = -1;
  int port = 0;  // 0: the socket could not listen
};

}  // namespace korvo::gui::tolka_chat
