// korvo_client/agent_feed_test_support.cpp — the agent feed tests' stand-in daemon and steps,
// compiled once for all of them.
#include "korvo_client/agent_feed_test_support.h"

#include <algorithm>

#include "korvo_client/json.h"
#include "korvo_client/process.h"

namespace korvo_client::control::feed_test {

// A server handler passes each request to reply(), which notes its arrival and answers from a
// table of canned results, or opens a stream for an event subscription. Tests change the table
// with answer(), read the arrivals through count() and times(), and stall one method between
// hold() and release_held(). The handler and the test share all of this under mu_. The constructor
// fills the table before it starts the server, so that the first request already finds its
// answers. The free functions poll a feed or the process's threads, mostly through eventually().
FeedDaemon::FeedDaemon(Listen listen) {
  answer("agent.list", R"({"agents":[{"pane":"%1","agent":"claude"}]})");
  answer("ui.bar.list", R"({"widgets":[{"key":"k","content":[{"text":"hi"}]}]})");
  answer("tab.list", R"({"tabs":[{"tab":"1","name":"main"}]})");
  answer("session.snapshot", "{}");
  answer("terminal.backend.inventory", "{}");
  answer("task.list", R"({"tasks":[{"status":"done"},{"status":"open"}]})");
  answer("automation.list", R"({"automations":[{"enabled":true},{"enabled":false}]})");
  answer("pane.current", R"({"pane":"%1"})");
  auto handler = [this](const Request& r) { return reply(r); };
  if (listen == Listen::Unix) {
    server_.emplace(dir_.path() / "dasko.sock", handler);
    endpoint_.emplace(UnixEndpoint{dir_.path() / "dasko.sock"});
  } else {
    server_.emplace(handler);
    // The port is known only once the server exists, so the TCP endpoint has to be built after it.
    endpoint_.emplace(TcpEndpoint{"127.0.0.1:" + std::to_string(server_->port())});
  }
}

FeedDaemon::~FeedDaemon() {
  // A reply may still be waiting in reply(). Letting it go first spares the shutdown its 5 s
  // limit, and the server then ends while the table, mutex and condition variable its handler uses
  // still exist.
  release_held();
  server_.reset();
}

void FeedDaemon::answer(const std::string& method, const std::string& result_json) {
  answer_with(method, Reply::result(korvo_client::parse_json_or_discarded(result_json)));
}

void FeedDaemon::answer_with(const std::string& method, Reply reply) {
  std::scoped_lock lock(mu_);
  // Replaces an earlier answer. A request being held gets the answer set meanwhile, because
  // reply() looks it up after the wait.
  replies_.insert_or_assign(method, std::move(reply));
}

void FeedDaemon::hold(const std::string& method) {
  std::scoped_lock lock(mu_);
  // One method at a time: a second call replaces the first.
  held_ = method;
}

void FeedDaemon::release_held() {
  {
    std::scoped_lock lock(mu_);
    held_.clear();
  }
  cv_.notify_all();
}

// Counts arrivals, not answers, so a test can see that a request is being held before it releases
// it.
std::size_t FeedDaemon::count(const std::string& method) const {
  std::scoped_lock lock(mu_);
  return std::count_if(arrivals_.begin(), arrivals_.end(),
                       [&](const auto& a) { return a.first == method; });
}

std::vector<Clock::time_point> FeedDaemon::times(const std::string& method) const {
  std::scoped_lock lock(mu_);
  std::vector<Clock::time_point> out;
  for (const auto& [m, t] : arrivals_) {
    if (m == method) out.push_back(t);
  }
  return out;
}

bool FeedDaemon::wait_count(const std::string& method, std::size_t n,
                            Clock::duration timeout) const {
  return eventually([&] { return count(method) >= n; }, timeout);
}

bool FeedDaemon::settles_at(const std::string& method, std::size_t n, Clock::duration quiet) const {
  if (!wait_count(method, n)) return false;
  std::this_thread::sleep_for(quiet);
  // Exactly `n`: a count already past it ends the wait at once but fails here.
  return count(method) == n;
}

std::shared_ptr<LiveReply> FeedDaemon::subscription(std::size_t index) const {
  std::shared_ptr<LiveReply> live;
  eventually([&] {
    // The lock is taken anew for each try, since reply() needs it to add the subscription being
    // waited for.
    std::scoped_lock lock(mu_);
    if (subscriptions_.size() > index) live = subscriptions_[index];
    return live != nullptr;
  });
  if (live) live->wait_open(5s);
  return live;
}

std::size_t FeedDaemon::subscriptions() const {
  std::scoped_lock lock(mu_);
  return subscriptions_.size();
}

Reply FeedDaemon::reply(const Request& r) {
  std::unique_lock lock(mu_);
  arrivals_.emplace_back(r.method, Clock::now());
  // Subscriptions return before the hold and the table are looked at, so neither hold() nor
  // answer() affects them.
  if (r.method == "events.subscribe") {
    auto live = std::make_shared<LiveReply>();
    subscriptions_.push_back(live);
    return Reply::stream(live);
  }
  // The wait gives up mu_, so the test can go on counting and releasing. After 5 s the request is
  // answered even if still held.
  cv_.wait_for(lock, 5s, [&] { return held_ != r.method; });
  auto it = replies_.find(r.method);
  return it == replies_.end() ? Reply::error("unknown_method", "unknown method") : it->second;
}

// The thread ids of the feed threads now running (the kernel keeps a prefix of their names).
std::set<std::uint64_t> feed_threads() {
  std::set<std::uint64_t> out;
  const auto ids = process::thread_ids();
  for (const auto& t : process::threads(ids)) {
    if (t.name == "korvo-reconcile" || t.name == "korvo-commands" || t.name == "korvo-events") {
      out.insert(t.id);
    }
  }
  return out;
}

// Every feed thread that was not running at `before` has ended.
bool feed_threads_gone(const std::set<std::uint64_t>& before, Clock::duration timeout) {
  return eventually(
      [&] {
        const auto now = feed_threads();
        // Only ids missing from `before` matter; an older thread may end meanwhile without failing
        // this.
        return std::all_of(now.begin(), now.end(), [&](auto id) { return before.contains(id); });
      },
      timeout);
}

std::optional<FeedSnapshot> next_snapshot(AgentFeed& feed, Clock::duration timeout) {
  std::optional<FeedSnapshot> got;
  // The predicate itself stores the snapshot that ends the wait; another try_recv() would ask for
  // a further one.
  eventually([&] { return (got = feed.try_recv()).has_value(); }, timeout);
  return got;
}

// No snapshot arrives within `quiet`.
bool no_snapshot(AgentFeed& feed, Clock::duration quiet) {
  std::this_thread::sleep_for(quiet);
  // Looks once, after the whole wait, so a snapshot that was already queued counts too.
  return !feed.try_recv().has_value();
}

void AgentFeedTest::SetUp() { before_ = feed_threads(); }
// Runs after the test body's locals are destroyed, so the feeds it held there are already dropped.
void AgentFeedTest::TearDown() { EXPECT_TRUE(feed_threads_gone(before_, 3s)); }

}  // namespace korvo_client::control::feed_test
