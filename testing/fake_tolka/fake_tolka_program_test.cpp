// Tests of the `fake-tolka` program: it prints its ticket, answers a call by it, logs the
// request where it is told and ends when its input does; and its usage errors.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "korvo_p2p/ticket.h"
#include "testing/fake_tolka/command_line.h"
#include "testing/fake_tolka/fake_tolka.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace korvo_testing::fake_tolka {
namespace {

using korvo_client::Json;
namespace node = korvo_client::tolka::node;

// The program running with its standard input and output on pipes.
class Running {
 public:
  explicit Running(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv_text{FAKE_TOLKA_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&pid_, FAKE_TOLKA_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = ::fdopen(out[0], "r");
  }
  ~Running() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_) std::fclose(output_);
  }

  // The next line of its output, without the line feed; "" at the end.
  std::string line() {
    std::string text;
    for (int c; (c = std::fgetc(output_)) != EOF && c != '\n';) text += static_cast<char>(c);
    return text;
  }

  // Closes its input and waits for its exit status.
  int finish() {
    ::close(std::exchange(input_, -1));
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
  bool waited_ = false;
};

class Quiet final : public node::Service {
 public:
  std::string debug_text() const override { return "Quiet"; }
  std::expected<Json, korvo_client::tolka::wire::WireError> handle(const std::string&,
                                                                   const std::string&,
                                                                   const Json&) override {
    return std::unexpected(korvo_client::tolka::wire::WireError("unavailable", "no"));
  }
};

node::Node calling_node(const std::filesystem::path& dir) {
  node::NodeConfig config;
  config.dir = dir;
  config.relays = std::vector<std::string>{};
  config.bind_addr = loopback_any_port();
  return node::Node::start(std::move(config), std::make_shared<Quiet>()).value();
}

TEST(FakeTolkaProgram, ServesByItsTicketAndLogsWhereItIsTold) {
  TempDir tmp;
  write_file(tmp.path() / "script.json", R"({"about": {"result": {"name": "scripted"}}})");
  const auto log = tmp.path() / "requests.jsonl";
  Running fake({"--script", (tmp.path() / "script.json").string(), "--log", log.string()});
  const std::string ticket = fake.line();
  auto addr = korvo_p2p::parse_ticket(ticket);
  ASSERT_TRUE(addr.has_value()) << ticket;

  const node::Node caller = calling_node(tmp.path() / "caller");
  auto about = caller.call(*addr, "about", Json{{"x", 1}});
  ASSERT_TRUE(about.has_value());
  EXPECT_EQ(*about, (Json{{"name", "scripted"}}));
  EXPECT_EQ(fake.finish(), 0);

  const Json logged = Json::parse(read_file(log));
  EXPECT_EQ(logged["peer"], caller.id());
  EXPECT_EQ(logged["method"], "about");
  EXPECT_EQ(logged["params"], R"({"x":1})");
  EXPECT_TRUE(logged["at"].is_number_unsigned());
}

TEST(FakeTolkaProgram, WithoutAScriptItIsTheDemoAndLogsOnItsOutput) {
  TempDir tmp;
  Running fake({});
  auto addr = korvo_p2p::parse_ticket(fake.line());
  ASSERT_TRUE(addr.has_value());
  const node::Node caller = calling_node(tmp.path() / "caller");
  auto health = caller.call(*addr, "health", Json::object());
  ASSERT_TRUE(health.has_value());
  EXPECT_EQ((*health)["name"], "tolka");
  EXPECT_EQ(Json::parse(fake.line())["method"], "health");
  EXPECT_EQ(fake.finish(), 0);
}

TEST(FakeTolkaProgram, BadArgumentsAndScriptsAreRefused) {
  TempDir tmp;
  write_file(tmp.path() / "bad.json", R"({"health": 5})");
  const std::string usage = "usage: fake-tolka [--script FILE] [--log FILE]\n";
  const std::string bad = (tmp.path() / "bad.json").string();
  const std::string missing = (tmp.path() / "missing.json").string();
  const std::string unopenable = (tmp.path() / "no" / "such" / "log").string();
  const struct {
    std::vector<std::string_view> args;
    int status;
    std::string err;
  } kCases[] = {
      {{"--script"}, 2, usage},
      {{"--port", "1"}, 2, usage},
      {{"--log", "a", "--log", "b"}, 2, usage},
      {{"--script", missing}, 1, "fake-tolka: script " + missing + ": cannot be read\n"},
      {{"--script", bad},
       1,
       "fake-tolka: script " + bad +
           R"(: health: a reply is {"result": …}, {"error": …} or {"steps": […]})" + "\n"},
      {{"--log", unopenable}, 1, "fake-tolka: log " + unopenable + ": cannot be opened\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_command_line(c.args, in, out, err), c.status);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace korvo_testing::fake_tolka
