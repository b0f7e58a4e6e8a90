// testing/fake_dasko/program_test_support.h — what the tests of the fake-dasko program share: a
// way to run it, client ends of its two sockets that read with time limits, and a fixture with a
// daemon home of its own. Compiled once in program_test_support.cpp.
//   TEST_F(FakeDaskoProgram, Starts) { ASSERT_EQ(run({"server", "start"}).status, 0); }
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/client_message.h"
#include "korvo_client/command.h"
#include "korvo_client/server_message.h"
#include "korvo_client/unique_fd.h"

namespace korvo_testing::fake_dasko {

struct Finished {
  int status = -1;
  std::string err;
  std::string out;
};

// Runs fake-dasko with `args` and its environment changed as given, `input` on its stdin (small
// enough for a pipe's buffer); waits for it to exit.
Finished run_fake_dasko(const korvo_client::Command& command, std::string_view input = {});

// A client end of the session socket that reads frames with a time limit, so that a broken server
// fails the test instead of hanging it.
class Peer {
 public:
  static std::optional<Peer> connect(const std::filesystem::path& path);

  void send_raw(std::span<const std::uint8_t> bytes);
  void send(const korvo_client::ClientMessage& msg);
  // The next frame's payload; none at end of stream or after the time limit.
  std::optional<std::vector<std::uint8_t>> read_frame();
  std::optional<korvo_client::ServerMessage> read_message(std::uint32_t version = 20);
  // Whether the server closed the connection (rather than sending more or staying silent).
  bool at_end();

  static std::vector<std::uint8_t> length_of(std::size_t n);

 private:
  explicit Peer(korvo_client::UniqueFd fd) : fd_(std::move(fd)) {}
  bool read_exact(std::span<std::uint8_t> out);
  korvo_client::UniqueFd fd_;
};

// A client end of the API socket: writes bytes and reads what comes back, with time limits.
class ApiPeer {
 public:
  static std::optional<ApiPeer> connect(const std::filesystem::path& path);
  bool send(std::string_view bytes);
  // What arrives within `wait` of the last byte; `closed` when the server ended the stream.
  struct Got {
    std::string bytes;
    bool closed = false;
  };
  Got read_for(std::chrono::milliseconds wait);

 private:
  explicit ApiPeer(korvo_client::UniqueFd fd) : fd_(std::move(fd)) {}
  korvo_client::UniqueFd fd_;
};

// A Hello for version 20, framed.
extern const std::vector<std::uint8_t> kHello20;

// Whether `condition` holds within five seconds.
bool eventually(const std::function<bool()>& condition);

// A daemon home of its own under /tmp (short enough for socket paths), and no server left
// running at the end, whatever failed.
class FakeDaskoProgram : public ::testing::Test {
 protected:
  FakeDaskoProgram();
  ~FakeDaskoProgram() override;
  void TearDown() override;

  static bool is_fake_dasko(pid_t pid);

  korvo_client::Command command(std::initializer_list<std::string> args) const;
  Finished run(std::initializer_list<std::string> args, std::string_view input = {}) const;
  void use_script(std::string_view json);

  std::filesystem::path session_dir(std::string_view name) const {
    return home_ / "sessions" / name;
  }
  std::filesystem::path socket(std::string_view name) const {
    return session_dir(name) / "dasko-client.sock";
  }
  std::filesystem::path api_socket(std::string_view name) const {
    return session_dir(name) / "dasko.sock";
  }
  std::string log_of(const std::filesystem::path& dir) const;
  std::string log(std::string_view name) const { return log_of(session_dir(name)); }

  std::filesystem::path home_;
  std::optional<std::filesystem::path> script_;
};

}  // namespace korvo_testing::fake_dasko
