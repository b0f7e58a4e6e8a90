// testing/capture_http_server.h — a receiver of HTTP requests for tests: listens on 127.0.0.1 at
// a port the system picks, records each request's method, target, headers and body, and answers
// with the status the test chose for it, or never answers at all. Each connection carries one
// request and is served on a thread of its own, so a silent answer holds up no other request.
//   CaptureHttpServer relay;
//   relay.answer({410, CaptureHttpServer::kSilent});  // then 200 for every later request
//   post(relay.url("/v1/push"), ...);
//   EXPECT_EQ(relay.requests()[0].headers.at("content-type"), "application/json");
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_client/unique_fd.h"

namespace korvo_testing {

class CaptureHttpServer {
 public:
  // The status that means: read the request, record it, and never answer.
  static constexpr int kSilent = 0;

  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string>
        headers;       // names in lower case; a repeated one keeps the last
    std::string body;  // as many bytes as Content-Length says
  };

  CaptureHttpServer();
  CaptureHttpServer(const CaptureHttpServer&) = delete;
  CaptureHttpServer& operator=(const CaptureHttpServer&) = delete;
  // Ends silent connections and joins every thread.
  ~CaptureHttpServer();

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;
  // The next requests get these statuses, one each in arrival order; after them, 200.
  void answer(std::vector<int> statuses);
  // Every request recorded so far, in arrival order.
  std::vector<Request> requests() const;
  // Waits until `count` requests were recorded; false when they were not within `timeout`.
  bool wait_requests(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  void run();
  void serve(int fd);

  korvo_client::UniqueFd listener_;
  korvo_client::UniqueFd wake_read_;  // readable once the destructor asks every thread to end
  korvo_client::UniqueFd wake_write_;
  int port_ = 0;
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::deque<int> statuses_;          // guarded by mu_
  std::vector<Request> requests_;     // guarded by mu_
  std::vector<std::thread> workers_;  // guarded by mu_
  std::thread acceptor_;              // last: started after everything it reads exists
};

}  // namespace korvo_testing
