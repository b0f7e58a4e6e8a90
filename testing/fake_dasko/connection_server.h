// testing/fake_dasko/connection_server.h — what every socket of the fake daemon shares: a thread
// that accepts connections and one thread per connection, ended and joined when the server goes.
// The session protocol (scripted or live) and the API differ only in what a connection does.
//   auto server = ConnectionServer::start(std::move(listener), "fake-dasko-api", "api",
//       [&](UniqueFd fd, std::uint64_t n) { return std::make_unique<MyConnection>(...); }, log);
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/event_log.h"

namespace korvo_testing::fake_dasko {

// One accepted connection's work.
class ServedConnection {
 public:
  virtual ~ServedConnection() = default;
  // Serves the connection until either side ends it; on the connection's own thread.
  virtual void run() = 0;
  // Makes run() return soon, as a closed peer would. Any thread.
  virtual void end() = 0;
};

// A connection's socket, shut down from any thread while its own thread may still use it.
class ConnectionSocket {
 public:
  explicit ConnectionSocket(korvo_client::UniqueFd fd) : socket_(std::move(fd)), fd_(socket_.get()) {}
  // The descriptor; valid until close().
  int fd() const { return fd_; }
  // Ends reads and writes in progress; the peer sees the socket close. Any thread.
  void shutdown();
  // Closes the socket; the connection's own thread, when it is done with it.
  void close();

 private:
  std::mutex mu_;  // guards socket_ against shutdown() while close() runs
  korvo_client::UniqueFd socket_;
  const int fd_;
};

class ConnectionServer {
 public:
  using Factory =
      std::function<std::unique_ptr<ServedConnection>(korvo_client::UniqueFd, std::uint64_t)>;

  // Accepts on `listener` on the thread `thread_name` until destroyed; each connection gets the
  // next number from 1 and its own thread. A connection that gets no thread is closed and logged
  // as "<label> <number> refused: cannot start a thread". `log` must outlive the server.
  static std::expected<std::unique_ptr<ConnectionServer>, std::string> start(
      korvo_client::UniqueFd listener, std::string thread_name, std::string label,
      Factory factory, const EventLog& log);

  // Stops accepting, ends every connection and joins all threads. The socket file is the
  // owner's to remove.
  ~ConnectionServer();
  ConnectionServer(const ConnectionServer&) = delete;
  ConnectionServer& operator=(const ConnectionServer&) = delete;

 private:
  struct Served {
    std::unique_ptr<ServedConnection> connection;
    std::shared_ptr<std::atomic<bool>> finished;
    std::thread thread;
  };

  ConnectionServer(korvo_client::UniqueFd listener, korvo_client::UniqueFd wake,
                   std::string thread_name, std::string label, Factory factory,
                   const EventLog& log);
  void accept_loop();
  void reap_finished();

  korvo_client::UniqueFd listener_;
  korvo_client::UniqueFd wake_;  // eventfd: written once by the destructor
  const std::string thread_name_;
  const std::string label_;
  const Factory factory_;
  const EventLog& log_;
  // The accept thread alone touches these, and after it has stopped the destructor.
  std::uint64_t next_number_ = 1;
  std::list<Served> connections_;
  std::thread acceptor_;
};

}  // namespace korvo_testing::fake_dasko
