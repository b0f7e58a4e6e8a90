// korvo/ctl/server_test_support.h — what the control socket's tests share: a listening server
// in a fresh private folder with the test as the window, and a client's requests and answers
// over a raw connection. The bodies live in server_test_support.cpp.
//   Server server;
//   EXPECT_EQ(ask(server.path, R"({"cmd":"ping"})" "\n"), ...);
#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/ctl/server.h"
#include "korvo_client/unique_fd.h"
#include "testing/temp_dir.h"

namespace korvo::ctl::testing_support {

// A listening server in a fresh private folder; the test plays the window.
struct Server {
  explicit Server(ServerTimes times = {}, RequestWake wake = {});
  ~Server();
  korvo_testing::TempDir dir;
  std::filesystem::path path = dir.path() / "korvo.sock";
  std::optional<Requests> requests;
};

korvo_client::UniqueFd connect_to(const std::filesystem::path& path);
// The one line the server writes back ("" at end of stream without one).
std::string read_answer(const korvo_client::UniqueFd& fd);
std::string ask(const std::filesystem::path& path, std::string_view line);
std::future<std::string> ask_later(const std::filesystem::path& path, std::string line);

}  // namespace korvo::ctl::testing_support
