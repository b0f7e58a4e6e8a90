#include "korvo/gui/remote_access/test_support.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::remote_access::test_support {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The condition is checked before the deadline, so one that already holds succeeds even with a
// zero timeout.
bool wait_until(const std::function<bool()>& done, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

ManualClock::ManualClock(std::uint64_t unix_start) : unix_start_(unix_start) {}

std::chrono::steady_clock::time_point ManualClock::now() const {
  std::scoped_lock lock(mu_);
  return origin_ + elapsed_;
}

std::uint64_t ManualClock::unix_seconds() const {
  std::scoped_lock lock(mu_);
  // Whole seconds only: 2.5 s of elapsed time counts as 2.
  return unix_start_ + std::chrono::duration_cast<std::chrono::seconds>(elapsed_).count();
}

// Returns true once the clock reaches the deadline and false when a stop request ends the sleep
// earlier.
bool ManualClock::sleep_for(milliseconds duration, std::stop_token stop) {
  std::unique_lock lock(mu_);
  const milliseconds deadline = elapsed_ + duration;
  const auto mine = deadlines_.insert(deadline);
  // Tells wait_sleepers that there is one more sleeper.
  moved_.notify_all();
  const bool woke = moved_.wait(lock, stop, [&] { return elapsed_ >= deadline; });
  // Erased by iterator, so another sleeper with the same deadline keeps its entry.
  deadlines_.erase(mine);
  moved_.notify_all();
  return woke;
}

void ManualClock::advance(milliseconds by) {
  std::scoped_lock lock(mu_);
  elapsed_ += by;
  moved_.notify_all();
}

bool ManualClock::wait_sleepers(std::size_t n, milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return moved_.wait_for(lock, timeout, [&] {
    // Counts only deadlines strictly ahead of the clock. A sleeper due at 2 s no longer counts
    // when the clock reads 2 s, even if its thread has yet to wake and remove its entry.
    const auto ahead = std::distance(deadlines_.upper_bound(elapsed_), deadlines_.end());
    return static_cast<std::size_t>(ahead) >= n;
  });
}

// The first wait makes sure the sleep has begun, so the move is not lost on a thread still on its
// way there. The second returns when enough threads sleep again, which for a released poll means
// its pass is over. A move short of the deadline leaves the same sleeper ahead and returns at
// once.
bool ManualClock::step(milliseconds by, std::size_t n) {
  if (!wait_sleepers(n)) return false;
  advance(by);
  return wait_sleepers(n);
}

StandInAgent::StandInAgent()
    : env_({{"KORVO_AGENT_BIN", (dir_.path() / "korvo-agent").string()},
            {"KORVO_HOME", (dir_.path() / "home").string()}}) {
  fs::create_directories(home_ / "agent");
  const fs::path bin = dir_.path() / "korvo-agent";
  // A verb's script is two files beside the program: how long it takes and what it fails with.
  // Both are read before the run is logged, so a test may change them once it sees the run.
  std::ofstream(bin) << "#!/bin/sh\n"
                     << "d='" << dir_.path().string() << "'\n"
                     << "s=$(cat \"$d/$2.seconds\" 2>/dev/null)\n"
                     << "f=$(cat \"$d/$2.fail\" 2>/dev/null)\n"
                     << "echo \"$*\" >> \"$d/calls\"\n"
                     << "[ -n \"$s\" ] && sleep \"$s\"\n"
                     << "if [ -n \"$f\" ]; then echo \"$f\" >&2; exit 1; fi\n"
                     << "echo done\n";
  fs::permissions(bin, fs::perms::owner_all);
}

// Replaces both files, so nothing of an earlier script remains. An empty `fail` makes the run
// succeed; other text goes to stderr with exit code 1.
void StandInAgent::script(const std::string& verb, const Script& script) {
  std::ofstream(dir_.path() / (verb + ".seconds")) << script.seconds << "\n";
  std::ofstream(dir_.path() / (verb + ".fail")) << script.fail;
}

std::vector<std::string> StandInAgent::calls() const {
  std::vector<std::string> lines;
  // Before the first run the file does not exist, and the result is an empty list.
  std::ifstream in(dir_.path() / "calls");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct AgentSocket::Script {
  std::mutex mu;
  std::condition_variable released;
  std::optional<std::string> status;  // guarded by mu
  std::string code = R"({"type":"code","code":"C0DE","link":"korvo://pair/x","level":"control",)"
                     R"("expires_at":1700000600})";  // guarded by mu
  bool holding = false;                               // guarded by mu
};

AgentSocket::AgentSocket(const fs::path& korvo_home) : script_(std::make_shared<Script>()) {
  fs::create_directories(korvo_home / "agent");
  server_ = std::make_unique<korvo_testing::JsonLineServer>(
      korvo_home / "agent" / "agent.sock", [script = script_](const korvo_testing::Request& r) {
        // Parses without exceptions: a malformed line gives a value that is no object, so its type
        // reads as empty and it gets the general reply at the end.
        const auto request = korvo_client::Json::parse(r.line, nullptr, false);
        const std::string type =
            request.is_object() && request.contains("type") && request["type"].is_string()
                ? request["type"].get<std::string>()
                : "";
        std::unique_lock lock(script->mu);
        if (type == "status") {
          if (script->status) return korvo_testing::Reply::line(*script->status);
          return korvo_testing::Reply::line(R"({"type":"error","message":"not up"})");
        }
        if (type == "new_code") {
          // The wait gives up the lock, so release_codes can take it. The reply is read
          // afterwards, so a set_code made during the hold still counts.
          script->released.wait(lock, [&] { return !script->holding; });
          return korvo_testing::Reply::line(script->code);
        }
        return korvo_testing::Reply::line(R"({"type":"ok","removed":true})");
      });
}

AgentSocket::~AgentSocket() {
  // A handler parked on held codes has to be let go before the server is taken down.
  release_codes();
  server_.reset();
}

void AgentSocket::set_status(std::optional<std::string> reply) {
  std::scoped_lock lock(script_->mu);
  script_->status = std::move(reply);
}

void AgentSocket::set_code(std::string reply) {
  std::scoped_lock lock(script_->mu);
  script_->code = std::move(reply);
}

void AgentSocket::hold_codes() {
  std::scoped_lock lock(script_->mu);
  script_->holding = true;
}

void AgentSocket::release_codes() {
  std::scoped_lock lock(script_->mu);
  script_->holding = false;
  script_->released.notify_all();
}

std::vector<std::string> AgentSocket::requests() const { return server_->lines(); }

std::size_t AgentSocket::count(std::string_view type) const {
  // Matches the text exactly, so a request written with a space after the colon would not be
  // counted.
  const std::string needle = "\"type\":\"" + std::string(type) + "\"";
  const auto lines = requests();
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != l.npos; }));
}

std::string status_reply(bool restart_needed) {
  return std::string(R"({"type":"status","label":"studio","endpoint_id":"e1",)") +
         R"("gateway":{"up":true},"restart_needed":)" + (restart_needed ? "true" : "false") + "}";
}

}  // namespace korvo::gui::remote_access::test_support
