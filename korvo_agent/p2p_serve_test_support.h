// korvo_agent/p2p_serve_test_support.h — what the tests of `korvo-agent serve --p2p` share: a
// program in the background with its output in files, a korvo-relay on 127.0.0.1, runs of
// p2p-peer as the paired device, requests to the admin socket, the agent under test in a HOME of
// its own, and stand-in tools on PATH. The bodies live in p2p_serve_test_support.cpp.
//   Relay relay(dir.path());
//   Agent agent(home.path(), {"--relay", relay.url});
//   const auto run = peer(home.path() / "peer.key", agent.ticket(), "dasko/agent/1", {line});
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_agent::p2p::testing_support {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
using Clock = std::chrono::steady_clock;

inline constexpr auto kPatience = std::chrono::seconds(15);

// A program running in the background with its output in files.
class Background {
 public:
  Background(const fs::path& dir, std::string name, std::vector<std::string> argv, const Env& env);
  ~Background();

  std::string out() const;
  std::string err() const;
  // Waits until `pattern` matches somewhere in standard output (or error); its first group.
  std::string await(const std::string& pattern, bool in_err = false) const;
  // Sends `signal` and waits for the exit; the exit status, -1 after a signal.
  int stop(int signal = SIGTERM);
  // Waits for the program to end by itself; its exit status, or nothing after kPatience.
  std::optional<int> wait_exit();

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
};

struct Relay {
  Background process;
  std::string url;
  explicit Relay(const fs::path& dir);
};

struct PeerRun {
  int status = -1;
  std::string out;
  std::string err;
};

PeerRun peer(const fs::path& key, const std::string& ticket, std::string_view alpn,
             const std::vector<std::string>& lines);

// One request line to the admin socket and its reply, discarded when none came (the socket's
// file exists a moment before the agent listens on it).
korvo_client::Json try_admin_request(const fs::path& socket_path, const std::string& line);
korvo_client::Json admin_request(const fs::path& socket_path, const std::string& line);

// The agent under test, in its own HOME, with the fake daemon unless told otherwise.
struct Agent {
  const fs::path home;
  Background process;

  Agent(const fs::path& home_dir, std::vector<std::string> words, Env env = {});

  static std::vector<std::string> argv(std::vector<std::string> words);
  static Env with_home(const fs::path& home, Env env);
  fs::path state() const { return home / ".korvo" / "agent"; }
  std::string ticket() const;
  // Waits until the admin socket answers, which is the end of the start-up.
  korvo_client::Json status() const;
};

// Stand-in tools on PATH: `name` runs `body` as a shell script.
void stand_in(const fs::path& bin, const std::string& name, const std::string& body);

}  // namespace korvo_agent::p2p::testing_support
