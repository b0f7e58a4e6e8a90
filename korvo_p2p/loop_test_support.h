// korvo_p2p/loop_test_support.h — an io_context on its own thread, as an endpoint runs one, for
// tests that drive relay clients and ports directly. Declare it after whatever its handlers
// write to: a stopped client's callbacks may still run until the loop's thread ends.
//   Loop loop;
//   auto client = RelayClient::start(loop.strand(), url, key, std::nullopt, callbacks);
#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <thread>

namespace korvo_p2p {

class Loop {
 public:
  Loop() : guard_(asio::make_work_guard(ctx_)), thread_([this] { ctx_.run(); }) {}
  ~Loop() {
    guard_.reset();
    ctx_.stop();
    thread_.join();
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
  asio::any_io_executor strand() { return asio::make_strand(ctx_); }

 private:
  asio::io_context ctx_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::thread thread_;
};

}  // namespace korvo_p2p
