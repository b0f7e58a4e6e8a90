// korvo/gui/updater/test_http_server.h — test support: a tiny HTTP/1.1 server on a loopback
// port chosen by the system, serving fixed bodies (with or without a length, at once, after a
// pause or spread over a time) and redirects by path and recording every path asked for, for
// tests of the engine that must not touch the network. It answers one request at a time.
//   korvo::gui::updater::TestHttpServer server;
//   server.serve("/m.json", manifest);
//   run("--feed-url", server.url("/m.json"));
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/unique_fd.h"

namespace korvo::gui::updater {

class TestHttpServer {
 public:
  // Listens on 127.0.0.1 and answers on its own thread until destroyed. Unknown paths get 404.
  TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;
  ~TestHttpServer();

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;
  // Answers GET `path` with `status` and `body` from now on.
  void serve(std::string path, std::string body, int status = 200);
  // The same without Content-Length: the body ends when the connection closes.
  void serve_unsized(std::string path, std::string body);
  // The same as serve, with `pause` between the head and the body: a download slow enough for a
  // test to act while it runs. The destructor cuts a pause short.
  void serve_paced(std::string path, std::string body, std::chrono::milliseconds pause);
  // Sends `body` (with a length when `sized`) in pieces spaced evenly over `over`: a transfer at
  // a steady rate, long enough for its readers to sample it many times. The destructor cuts it.
  void serve_spread(std::string path, std::string body, std::chrono::milliseconds over,
                    bool sized = true);
  // Answers GET `path` with 302 and `location`.
  void redirect(std::string path, std::string location);
  // The paths of the requests answered so far, in order.
  std::vector<std::string> requested() const;

 private:
  struct Route {
    int status = 404;
    std::string body = "not found";
    bool sized = true;
    std::string location;
    std::chrono::milliseconds pause{0};
    std::chrono::milliseconds spread{0};
  };

  void run();
  void answer(int client);
  // Writes `body` in pieces, each at its share of `over`, until the destructor asks to end.
  void write_spread(int client, std::string_view body, std::chrono::milliseconds over);

  korvo_client::UniqueFd listener_;
  korvo_client::UniqueFd wake_read_;  // readable once the destructor asks the thread to end
  korvo_client::UniqueFd wake_write_;
  std::uint16_t port_ = 0;
  mutable std::mutex mu_;  // guards routes_ and requested_
  std::map<std::string, Route> routes_;
  std::vector<std::string> requested_;
  std::thread thread_;  // last: started after everything it reads exists
};

}  // namespace korvo::gui::updater
