// Tests of the `korvo-relay` program: it prints its bound address, takes its secret only from a
// file or the environment, and relays between clients.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvo_p2p/relay_client.h"
#include "testing/temp_dir.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;

// A running korvo-relay whose first output line has been read; killed and reaped when dropped.
class RelayProcess {
 public:
  RelayProcess(std::vector<std::string> args, std::vector<std::string> env) {
    // Everything the child needs is built before the fork: after it, only exec-safe calls.
    std::vector<char*> argv{const_cast<char*>(KORVO_RELAY_PATH)};
    // The pointers refer into `args` and `env`, which live until the constructor returns, so they
    // are still valid in the child when it calls execve.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child gets exactly `env` and inherits nothing, so a KORVO_RELAY_SECRET set where the
    // tests run cannot change a case.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    // On failure `pid_` stays -1 and `line_` empty, so the destructor and `exit_status` do
    // nothing.
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(out[1], STDERR_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execve(KORVO_RELAY_PATH, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // Read byte by byte to stop at the first newline. The parent's write end is closed first;
    // otherwise a child that exits without a newline would never give end of file here.
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line_.push_back(c);
    ::close(out[0]);
  }
  ~RelayProcess() {
    // Skipped once `exit_status` has reaped the child, since its pid may by then belong to another
    // process.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      exit_status();
    }
  }
  const std::string& line() const { return line_; }
  // Blocks until the child ends and reaps it, so only the first call gives the status. A later
  // call, or a child killed by a signal, gives -1.
  int exit_status() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::string line_;
};

// Whether a client with `secret` logs in at `url`; the refusal text otherwise.
std::string try_login(const std::string& url, std::optional<std::string> secret) {
  asio::io_context ctx;
  std::mutex mu;
  std::condition_variable cv;
  std::optional<std::string> result;
  auto client = RelayClient::start(asio::make_strand(ctx), RelayUrl::parse(url).value(),
                                   SecretKey::generate(), std::move(secret),
                                   {.on_datagram = {},
                                    .on_state =
                                        [&](bool up, const std::string& why) {
                                          std::scoped_lock lock(mu);
                                          // Only the first report counts; a later state change
                                          // must not replace the login's outcome.
                                          if (!result) result = up ? "connected" : why;
                                          cv.notify_all();
                                        },
                                    .on_gone = {},
                                    .on_batch_end = {},
                                    .on_room = {}});
  std::thread runner([&] { ctx.run_for(10s); });
  {
    std::unique_lock lock(mu);
    cv.wait_for(lock, 10s, [&] { return result.has_value(); });
  }
  // The order matters: `ctx.stop()` ends `run_for` before its 10 s are up, and after the join no
  // handler runs on `ctx`, so `result` can be read without the lock and the captured locals can
  // go.
  client->stop();
  ctx.stop();
  runner.join();
  return result.value_or("no answer");
}

TEST(RelayProgram, PrintsItsAddressAndTakesTheSecretFromAFileOrTheEnvironment) {
  korvo_testing::TempDir dir;
  const auto secret_file = dir.path() / "secret";
  korvo_testing::write_file(secret_file, "from-file\n");

  // Both sources carry whitespace that the program must trim: a trailing newline in the file, and
  // a space on each side in the environment.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string secret;
  } kCases[] = {
      {{"--listen", "127.0.0.1:0", "--secret-file", secret_file.string()}, {}, "from-file"},
      {{"--listen", "127.0.0.1:0"}, {"KORVO_RELAY_SECRET= from-env "}, "from-env"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.secret);
    RelayProcess relay(c.args, c.env);
    ASSERT_TRUE(relay.line().starts_with("127.0.0.1:")) << relay.line();
    // Port 0 asks the system to pick one, so the line must show the port really bound.
    EXPECT_NE(relay.line(), "127.0.0.1:0");
    const auto url = "http://" + relay.line();
    EXPECT_EQ(try_login(url, c.secret), "connected");
    EXPECT_EQ(try_login(url, "guess"), "relay refused: wrong relay secret");
  }
}

TEST(RelayProgram, RefusesASecretOnTheCommandLineWithoutEchoingIt) {
  RelayProcess relay({"--secret", "hunter2"}, {});
  // The child's stderr shares the pipe, so the refusal arrives as its first line. Comparing the
  // whole line also fails if the secret's value appears in it.
  EXPECT_EQ(relay.line(),
            "korvo-relay: give the secret with --secret-file or KORVO_RELAY_SECRET, not on the "
            "command line");
  EXPECT_EQ(relay.exit_status(), 2);
}

}  // namespace
}  // namespace korvo_p2p
