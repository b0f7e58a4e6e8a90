// testing/fake_dasko/connection_server.cpp — accepting, one thread per connection, reaping.
#include "testing/fake_dasko/connection_server.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <system_error>

#include "korvo_client/thread_name.h"
#include "testing/fake_dasko/unix_listener.h"

namespace korvo_testing::fake_dasko {

using korvo_client::UniqueFd;

void ConnectionSocket::shutdown() {
  std::scoped_lock lock(mu_);
  if (socket_.get() >= 0) ::shutdown(socket_.get(), SHUT_RDWR);
}

void ConnectionSocket::close() {
  std::scoped_lock lock(mu_);
  socket_ = UniqueFd();
}

std::expected<std::unique_ptr<ConnectionServer>, std::string> ConnectionServer::start(
    UniqueFd listener, std::string thread_name, std::string label, Factory factory,
    const EventLog& log) {
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return std::unexpected(std::string("cannot make an eventfd"));
  std::unique_ptr<ConnectionServer> server(
      new ConnectionServer(std::move(listener), std::move(wake), std::move(thread_name),
                           std::move(label), std::move(factory), log));
  try {
    server->acceptor_ = std::thread([s = server.get()] { s->accept_loop(); });
  } catch (const std::system_error& e) {
    return std::unexpected(
        fmt::format("cannot start the thread {}: {}", server->thread_name_, e.what()));
  }
  return server;
}

ConnectionServer::ConnectionServer(UniqueFd listener, UniqueFd wake, std::string thread_name,
                                   std::string label, Factory factory, const EventLog& log)
    : listener_(std::move(listener)),
      wake_(std::move(wake)),
      thread_name_(std::move(thread_name)),
      label_(std::move(label)),
      factory_(std::move(factory)),
      log_(log) {}

ConnectionServer::~ConnectionServer() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  // The accept thread is gone: nothing else touches the list now.
  for (auto& served : connections_) served.connection->end();
  for (auto& served : connections_) served.thread.join();
}

void ConnectionServer::accept_loop() {
  korvo_client::thread_name::set_current(thread_name_);
  accept_until_woken(listener_.get(), wake_.get(), [this](UniqueFd fd) {
    reap_finished();
    const std::uint64_t number = next_number_++;
    auto& served = connections_.emplace_back();
    served.connection = factory_(std::move(fd), number);
    served.finished = std::make_shared<std::atomic<bool>>(false);
    try {
      served.thread = std::thread([c = served.connection.get(), done = served.finished] {
        c->run();
        done->store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      log_.line(fmt::format("{} {} refused: cannot start a thread", label_, number));
      connections_.pop_back();
    }
  });
}

void ConnectionServer::reap_finished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->finished->load(std::memory_order_acquire)) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace korvo_testing::fake_dasko
