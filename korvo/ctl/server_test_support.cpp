/*
 * Opens a real control socket for a test and talks to it as a raw client. A failed listen is
 * reported and leaves requests empty, which the destructor takes as nothing to shut down. Since
 * ask blocks until a line or an error comes back, a test that answers requests on its own thread
 * needs ask_later.
 */
#include "korvo/ctl/server_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"

namespace korvo::ctl::testing_support {

using namespace std::chrono_literals;
using korvo_client::UniqueFd;

Server::Server(ServerTimes times, RequestWake wake) {
  auto listened = listen(path, times, std::move(wake));
  if (!listened) {
    ADD_FAILURE() << listened.error().display();
    return;
  }
  requests.emplace(std::move(*listened));
}

Server::~Server() {
  if (!requests) return;
  // Must go before the connection below, which ends the listener only once the receiving side is
  // gone.
  requests.reset();
  (void)internal::connect_unix(path);  // ends the listener
}

UniqueFd connect_to(const std::filesystem::path& path) {
  auto fd = internal::connect_unix(path);
  EXPECT_TRUE(fd.has_value()) << fd.error().message();
  if (!fd) return UniqueFd();
  (void)internal::set_receive_timeout(fd->get(), 5s);
  return std::move(*fd);
}

std::string read_answer(const UniqueFd& fd) {
  auto line = internal::read_line(fd.get(), 1 << 22, 8192);
  // A failed read becomes ordinary text, so the caller's comparison shows the reason.
  return line ? *line : "read failed: " + line.error().message();
}

std::string ask(const std::filesystem::path& path, std::string_view line) {
  UniqueFd fd = connect_to(path);
  (void)internal::write_all(fd.get(), line);
  return read_answer(fd);
}

std::future<std::string> ask_later(const std::filesystem::path& path, std::string line) {
  return std::async(std::launch::async, [path, line] { return ask(path, line); });
}

}  // namespace korvo::ctl::testing_support
