// The agent connections and the poller's steps on a stepped clock: back-off with its stop note,
// sleeps, activation, details with their refusals, the online list, stale tokens, refused threads.
#include "korvo/gui/tolka_social/agent_connect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/poller.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/social_test_links.h"
#include "korvo_client/idle_counters.h"

namespace korvo::gui::tolka_social {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
namespace tk = korvo_client::tolka;

// Checks the connect, back-off and poller steps on one process-wide clock that the tests move by
// hand, so waits of minutes pass without sleeping. The fixture resets that clock and builds a
// fresh state that uses it together with recording links. Most tests follow an agent, call a step
// directly, and read the outcome from the published row or from the watched entry. The wake test
// is different: it uses a real thread and the steady clock.
Instant g_agent_now{};
Instant agent_test_now() { return g_agent_now; }

// The steps under test only ask whether an entry has a target; none of them calls through it.
std::shared_ptr<const ConnectTarget> placeholder_target() {
  // The aliasing constructor makes a pointer that owns the throwaway int but points at this
  // static. It is therefore non-null, and no ConnectTarget destructor ever runs on it. No
  // ConnectTarget exists at that address, so reading through it would be undefined.
  static const int anchor = 0;
  return {std::make_shared<int>(0), reinterpret_cast<const ConnectTarget*>(&anchor)};
}

class DaemonLinks : public RecordingLinks {
 public:
  // Stores one list of "id=name" texts per call, so told.size() counts the calls and an empty list
  // still counts as one.
  void set_daemons(std::vector<tk::peer::Daemon> daemons) override {
    std::scoped_lock lock(mu);
    told.emplace_back();
    for (const auto& d : daemons) told.back().push_back(d.id + "=" + d.name);
  }
  std::mutex mu;
  std::vector<std::vector<std::string>> told;  // guarded by mu
};

struct AgentFixture {
  AgentFixture() {
    // The clock outlives a fixture, so each one puts it back to the same start; otherwise a test
    // would begin at the time the previous one had stepped to.
    g_agent_now = Instant{} + seconds(1000);
    state->clock = &agent_test_now;
    state->links = links;
  }
  // The destructor body runs before the members are destroyed, so the jobs are waited for while
  // links and state still exist.
  ~AgentFixture() { jobs::wait_for_jobs_for_testing(seconds(60)); }

  // The ID doubles as the saved text. The returned token names this one entry: following the same
  // ID again yields another token, which the stale-result test relies on. Without a target the
  // entry is left out of the poller's sleep.
  std::uint64_t follow(std::string_view id, bool with_target = true) {
    const auto token = add_agent(*state, id, id);
    if (with_target) {
      std::scoped_lock lock(state->mu);
      watched_entry(*state, id, token)->target = placeholder_target();
    }
    return token;
  }
  // Takes no lock itself, so it can be used inside a block that already holds the mutex. The ID
  // must be followed, because the search result is dereferenced unchecked.
  Watched& entry(std::string_view id) {
    return *std::ranges::find(state->watched, id, &Watched::id);
  }
  // Returns a copy taken from the current snapshot; a later publish does not change it, so a test
  // calls this again after each step.
  AgentRow row(std::string_view id) {
    const auto s = snapshot(*state);
    return *std::ranges::find(s->agents, id, &AgentRow::id);
  }
  void fail(std::string_view id, std::string_view error) {
    std::scoped_lock lock(state->mu);
    note_connect_failure(*state, id, error);
  }
  // Asking is not a pure read: for an online agent due_connect_jobs moves next_poll forward, so a
  // second call at the same instant can answer differently.
  bool due(std::string_view id, bool active = true) {
    for (const auto& job : due_connect_jobs(*state, g_agent_now, active)) {
      if (job.id == id) return true;
    }
    return false;
  }

  std::shared_ptr<DaemonLinks> links = std::make_shared<DaemonLinks>();
  std::shared_ptr<SocialState> state = std::make_shared<SocialState>();
};

tk::Health health_named(std::string name) {
  tk::Health h;
  h.name = std::move(name);
  h.version = "1.2";
  return h;
}

// Both lists succeed, and the empty session list still counts as a success, so these details bring
// an agent online. The absent about and work mean "not asked", which differs from a refusal.
AgentDetails listed_details() {
  tk::Agent primary;
  primary.id = "p";
  primary.name = "main";
  return {.agents = std::vector<tk::Agent>{primary},
          .sessions = std::vector<tk::Session>{},
          .about = std::nullopt,
          .work = std::nullopt};
}

TEST(AgentBackoff, AttemptsDoubleFromThreeSecondsAndTheEighthFailureStopsUntilATouch) {
  AgentFixture f;
  f.follow("bot");
  const Instant start = g_agent_now;
  EXPECT_TRUE(f.due("bot"));  // a new entry is tried at once
  f.fail("bot", "no answer");
  EXPECT_EQ(f.row("bot").reach, AgentReach::Trying);
  EXPECT_EQ(f.row("bot").note, "no answer");
  // Each attempt comes the doubled wait after the one before, not a moment sooner.
  const int expected_at[] = {3, 9, 21, 45, 93, 189, 381};
  // Waits of 3, 6, 12, 24, 48, 96 and 192 s add up to these times: 3 + 6 = 9, 9 + 12 = 21, and so
  // on up to 381. With the failure at the start, the seven in this loop make eight, and the eighth
  // stops the entry.
  for (int at : expected_at) {
    g_agent_now = start + seconds(at) - milliseconds(1);
    EXPECT_FALSE(f.due("bot")) << at;
    g_agent_now = start + seconds(at);
    EXPECT_TRUE(f.due("bot")) << at;
    f.fail("bot", "no answer");
  }
  EXPECT_EQ(f.row("bot").reach, AgentReach::Stopped);
  EXPECT_EQ(f.row("bot").note,
            "no answer. Korvo has stopped retrying; it tries again when this device calls, or "
            "when you open it.");
  // Time alone does not bring a stopped entry back, however long it waits.
  g_agent_now += seconds(3600);
  EXPECT_FALSE(f.due("bot"));

  // The wake makes the entry due at once but does not give it a fresh set of attempts: the single
  // failure that follows stops it again. Coming online is what puts the count back to 0.
  wake_for(*f.state, "bot");
  EXPECT_EQ(f.row("bot").reach, AgentReach::Trying);
  EXPECT_TRUE(f.due("bot"));
  f.fail("bot", "still no answer");
  EXPECT_EQ(f.row("bot").reach, AgentReach::Stopped);
  EXPECT_FALSE(f.due("bot"));
}

TEST(AgentBackoff, TheWaitNeverPassesTheCapAndAFullCountDoesNotWrap) {
  AgentFixture f;
  f.follow("bot");
  {
    std::scoped_lock lock(f.state->mu);
    // From one below the maximum, the first failure reaches it and the second must leave it there.
    // A plain increment would wrap to 0, and the entry would look as if it had never failed.
    f.entry("bot").backoff.max_attempts = std::numeric_limits<std::uint32_t>::max();
    f.entry("bot").backoff.failures = std::numeric_limits<std::uint32_t>::max() - 1;
  }
  f.fail("bot", "x");
  f.fail("bot", "x");
  std::scoped_lock lock(f.state->mu);
  EXPECT_EQ(f.entry("bot").backoff.failures, std::numeric_limits<std::uint32_t>::max());
  EXPECT_TRUE(f.entry("bot").backoff.stopped);
  f.entry("bot").backoff = Backoff{seconds(3), seconds(300), 100};
  // The next failure is the 21st, for which doubling alone would give 3 * 2^20 = 3,145,728 s, so
  // the expected 300 s can come only from the cap.
  f.entry("bot").backoff.failures = 20;
  f.entry("bot").backoff.record_failure(g_agent_now);
  EXPECT_EQ(*f.entry("bot").backoff.retry_at - g_agent_now, seconds(300));
}

TEST(PollerSleep, TheEarliestDueEntryWithinTheLimits) {
  // The sleep is held between 100 ms and an upper limit of 1 s while active or 10 s while
  // inactive. An entry due in 60 s while inactive thus gives 10 s. The last case is due right now
  // but has no target, so it is ignored and the full 1 s remains.
  const struct {
    const char* name;
    std::optional<milliseconds> retry_in;  // none: the entry is stopped
    bool with_target;
    bool active;
    milliseconds sleep;
  } cases[] = {
      {"250 ms ahead", milliseconds(250), true, true, milliseconds(250)},
      {"50 ms ahead rises to the floor", milliseconds(50), true, true, milliseconds(100)},
      {"past is the floor", milliseconds(-500), true, true, milliseconds(100)},
      {"nothing due, active", std::nullopt, true, true, milliseconds(1000)},
      {"nothing due, inactive", std::nullopt, true, false, milliseconds(10000)},
      {"far ahead, inactive", milliseconds(60000), true, false, milliseconds(10000)},
      {"no target never counts", milliseconds(0), false, true, milliseconds(1000)},
  };
  for (const auto& c : cases) {
    AgentFixture f;
    f.follow("bot", c.with_target);
    {
      std::scoped_lock lock(f.state->mu);
      if (c.retry_in) {
        f.entry("bot").backoff.retry_at = g_agent_now + *c.retry_in;
      } else {
        f.entry("bot").backoff.stopped = true;
      }
    }
    EXPECT_EQ(poller_sleep(*f.state, g_agent_now, c.active), c.sleep) << c.name;
  }
}

TEST(PollerSleep, ABusyEntryAndAnOnlineOneWaitForTheirOwnTimes) {
  AgentFixture f;
  f.follow("busy");
  f.follow("on");
  {
    std::scoped_lock lock(f.state->mu);
    // A new entry is due at once, so if the busy one counted, the sleep would drop to the 100 ms
    // floor. The online entry goes by next_poll, which leaves 400 ms as the answer.
    f.entry("busy").busy->store(true);
    f.entry("on").next_poll = g_agent_now + milliseconds(400);
  }
  publish(*f.state, [](SocialSnapshot& s) { s.agents[1].reach = AgentReach::Online; });
  EXPECT_EQ(poller_sleep(*f.state, g_agent_now, true), milliseconds(400));
}

TEST(PollerWake, AWakeEndsTheSleepAtOnceAndManyWakesCollapseIntoOne) {
  (void)take_wake();
  // The counter belongs to the whole process, so only differences are compared: the first wait
  // adds 1, and ten wakes followed by one wait add just 1 more.
  const auto before = korvo_client::idle::read(korvo_client::idle::Counter::TolkaWakes);
  std::thread waker([] {
    std::this_thread::sleep_for(milliseconds(20));
    wake_poller();
  });
  const auto t0 = std::chrono::steady_clock::now();
  wait_for_wake(std::chrono::hours(1));  // only the wake can end this in time
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::minutes(5));
  waker.join();
  EXPECT_EQ(korvo_client::idle::read(korvo_client::idle::Counter::TolkaWakes), before + 1);

  for (int i = 0; i < 10; ++i) wake_poller();  // during a round
  wait_for_wake(std::chrono::hours(1));        // the one further round starts without sleeping
  EXPECT_FALSE(take_wake());                   // and none after it
  EXPECT_EQ(korvo_client::idle::read(korvo_client::idle::Counter::TolkaWakes), before + 2);
}

TEST(PollerJobs, RefreshStepsOfOnlineAgentsByConversationWatchAndActivity) {
  // The short step, 1 s active or 5 s inactive, needs the conversation open here and the watching
  // flag unset. The other combinations get 3 s or 15 s. A set watching flag also leaves the
  // conversation out of the job.
  const struct {
    bool open_here;
    bool watching;
    bool active;
    seconds step;
  } cases[] = {
      {true, false, true, seconds(1)},    {false, false, true, seconds(3)},
      {true, true, true, seconds(3)},     {true, false, false, seconds(5)},
      {false, false, false, seconds(15)}, {true, true, false, seconds(15)},
  };
  for (const auto& c : cases) {
    AgentFixture f;
    f.follow("bot");
    publish(*f.state, [&](SocialSnapshot& s) {
      s.agents[0].reach = AgentReach::Online;
      if (c.open_here) s.open = chat_rows::AgentThread{"bot", "12"};
    });
    f.entry("bot").watching->store(c.watching);
    auto jobs = due_connect_jobs(*f.state, g_agent_now, c.active);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].conversation.has_value(), c.open_here && !c.watching);
    EXPECT_EQ(f.entry("bot").next_poll, g_agent_now + c.step);
    // One millisecond before the step the agent is not due, and exactly at the step it is, so the
    // bound is inclusive.
    g_agent_now += c.step - milliseconds(1);
    EXPECT_FALSE(f.due("bot", c.active));
    g_agent_now += milliseconds(1);
    EXPECT_TRUE(f.due("bot", c.active));
  }
}

TEST(PollerJobs, ARunningWorkerDropsTheJobAndARefusedThreadClearsBusyWithTheNote) {
  AgentFixture f;
  f.follow("bot");
  jobs::RefuseThreadsForTesting refuse;  // a thread asked for would show as a failure
  // A set flag belongs to a worker that is still running. Starting jobs must then leave the flag
  // set and record neither a note nor a failure, since no new attempt took place.
  f.entry("bot").busy->store(true);
  start_connect_jobs(f.state, due_connect_jobs(*f.state, g_agent_now, true));
  EXPECT_TRUE(f.entry("bot").busy->load());
  EXPECT_FALSE(f.row("bot").note);
  EXPECT_EQ(f.entry("bot").backoff.failures, 0u);

  f.entry("bot").busy->store(false);
  g_agent_now += seconds(1);
  start_connect_jobs(f.state, due_connect_jobs(*f.state, g_agent_now, true));
  // With no thread started, no worker is left to clear the flag; if it stayed set, the agent would
  // look busy from then on. The refusal counts as an ordinary failed attempt.
  EXPECT_FALSE(f.entry("bot").busy->load());
  EXPECT_EQ(f.row("bot").note, std::string(jobs::kSpawnFailed));
  EXPECT_EQ(f.entry("bot").backoff.failures, 1u);
}

TEST(PollerActivation, AStoppedAgentRevivesOnlyOnceItsLastFailureIs120sOld) {
  const struct {
    seconds age;
    AgentReach reach;
  } cases[] = {{seconds(119), AgentReach::Stopped}, {seconds(120), AgentReach::Trying}};
  for (const auto& c : cases) {
    AgentFixture f;
    f.follow("bot");
    // Eight failures at one instant reach the stop limit without moving the clock, so the age of
    // the last failure is exactly c.age.
    for (int i = 0; i < 8; ++i) f.fail("bot", "gone");
    ASSERT_EQ(f.row("bot").reach, AgentReach::Stopped);
    g_agent_now += c.age;
    revive_agents(*f.state, g_agent_now);
    EXPECT_EQ(f.row("bot").reach, c.reach) << c.age.count();
    // next_poll moves to now in both cases, yet at 119 s the agent is still not due: being stopped
    // outweighs a poll time that has been reached.
    EXPECT_EQ(f.entry("bot").next_poll, g_agent_now);
    EXPECT_EQ(f.due("bot"), c.reach == AgentReach::Trying) << c.age.count();
  }
}

TEST(AgentDetailsApply, OnlineWithListsTryingWhenAListFailsAndRefusalsAreRemembered) {
  const tk::TolkaError unknown = tk::TolkaError::Refused{"unknown_method", "no such method"};
  const tk::TolkaError down = tk::TolkaError::Message{"sessions broke"};
  AgentFixture f;
  f.follow("bot");
  {
    auto details = listed_details();
    details.about = std::unexpected(unknown);
    details.work.emplace(std::unexpected(unknown), std::unexpected(unknown));
    std::scoped_lock lock(f.state->mu);
    apply_agent_details(*f.state, "bot", health_named("Bot"), details);
    // Both optional calls were refused with "unknown_method", so neither is asked again, and the
    // agent still comes online because only the two lists decide that.
    EXPECT_EQ(detail_choice(*f.state, "bot"), (DetailChoice{.about = false, .work = false}));
  }
  AgentRow row = f.row("bot");
  EXPECT_EQ(row.reach, AgentReach::Online);
  EXPECT_EQ(row.name, "Bot");
  EXPECT_EQ(row.version, "1.2");
  EXPECT_FALSE(row.note);
  EXPECT_TRUE(row.about_refused);
  EXPECT_TRUE(row.work_refused);
  ASSERT_EQ(row.agents.size(), 1u);

  {
    auto details = listed_details();
    details.agents = std::unexpected(tk::TolkaError::Message{"agents broke"});
    details.sessions = std::unexpected(down);
    std::scoped_lock lock(f.state->mu);
    apply_agent_details(*f.state, "bot", health_named("Bot"), details);
    // These details carry failed lists and no optional answers. After them the earlier refusals
    // are forgotten, so both optional calls are chosen again.
    EXPECT_EQ(detail_choice(*f.state, "bot"), (DetailChoice{}));
  }
  row = f.row("bot");
  EXPECT_EQ(row.reach, AgentReach::Trying);
  EXPECT_EQ(row.note, "agents broke");  // the sub-agents' failure before the sessions'
  EXPECT_FALSE(row.about_refused);
  EXPECT_EQ(row.agents.size(), 1u);  // a failed list keeps the old one

  {
    auto details = listed_details();
    tk::About about;
    about.name = "host";
    details.about = about;
    // The work board fails with a plain message rather than a refusal, so work stays worth asking,
    // and the row is online despite that failure.
    details.work.emplace(std::unexpected(down), std::vector<tk::Routine>{});
    std::scoped_lock lock(f.state->mu);
    apply_agent_details(*f.state, "bot", health_named(""), details);
    // A kept about record is not asked again; a failure that is no refusal asks for work again.
    EXPECT_EQ(detail_choice(*f.state, "bot"), (DetailChoice{.about = false, .work = true}));
  }
  row = f.row("bot");
  EXPECT_EQ(row.reach, AgentReach::Online);
  EXPECT_EQ(row.name, "");
  ASSERT_TRUE(row.about);
  EXPECT_EQ(row.about->name, "host");
  EXPECT_FALSE(row.work_refused);
}

TEST(AgentOnlineList, OnlyOnlineRowsWithATargetReachARunningPeer) {
  AgentFixture f;
  f.follow("on");
  f.follow("off");
  f.follow("untargeted", false);
  // Each condition gets a row that fails it alone: agents[1] has a target but is not online, and
  // agents[2] is online but has no target.
  publish(*f.state, [](SocialSnapshot& s) {
    s.agents[0].reach = AgentReach::Online;
    s.agents[0].name = "On";
    s.agents[2].reach = AgentReach::Online;
  });
  publish_daemons(*f.state);  // no peer runs: nothing is told
  EXPECT_TRUE(f.links->told.empty());
  ASSERT_TRUE(f.links->start_peer());
  publish_daemons(*f.state);
  ASSERT_EQ(f.links->told.size(), 1u);
  EXPECT_EQ(f.links->told[0], (std::vector<std::string>{"on=On"}));
}

TEST(AgentAttempts, ALateResultOfAReplacedEntryChangesNothing) {
  AgentFixture f;
  const auto first = f.follow("bot");
  const auto second = f.follow("bot");
  ASSERT_NE(first, second);
  // The whole snapshot is compared, so a late success may not change the name and a late failure
  // may not leave a note. The failure count is checked separately because it lives on the entry.
  const auto before = snapshot(*f.state);
  const AgentAttemptResult late{.connection = health_named("Old"), .details = listed_details()};
  EXPECT_FALSE(settle_attempt(*f.state, "bot", first, late));
  const AgentAttemptResult failed{.connection = std::unexpected(std::string("down")),
                                  .details = listed_details()};
  EXPECT_FALSE(settle_attempt(*f.state, "bot", first, failed));
  EXPECT_EQ(snapshot(*f.state), before);
  EXPECT_EQ(f.entry("bot").backoff.failures, 0u);

  // publish_daemons tells nothing while no peer runs, so starting the peer only now means the one
  // recorded call comes from the accepted attempt.
  ASSERT_TRUE(f.links->start_peer());
  EXPECT_TRUE(settle_attempt(*f.state, "bot", second, late));
  EXPECT_EQ(f.row("bot").name, "Old");
  ASSERT_EQ(f.links->told.size(), 1u);
  EXPECT_EQ(f.links->told[0], (std::vector<std::string>{"bot=Old"}));
}

TEST(AgentAttempts, FailedListsWaitTheirBackoffAndComingOnlineStartsItAfresh) {
  AgentFixture f;
  const auto token = f.follow("bot");
  for (int i = 0; i < 6; ++i) f.fail("bot", "down");
  auto details = listed_details();
  details.sessions = std::unexpected(tk::TolkaError::Message{"sessions broke"});
  const AgentAttemptResult unlisted{.connection = health_named("Bot"), .details = details};
  // The connection itself succeeded, but the failed session list counts as the seventh failure, so
  // the agent waits out its back-off.
  EXPECT_FALSE(settle_attempt(*f.state, "bot", token, unlisted));
  EXPECT_EQ(f.row("bot").note, "sessions broke");
  EXPECT_FALSE(f.due("bot"));  // not reconnected in the very next round
  EXPECT_EQ(f.entry("bot").backoff.failures, 7u);

  const AgentAttemptResult listed{.connection = health_named("Bot"), .details = listed_details()};
  EXPECT_TRUE(settle_attempt(*f.state, "bot", token, listed));
  EXPECT_EQ(f.entry("bot").backoff.failures, 0u);
  // Had the count stayed at 7, this failure would be the eighth and would stop the agent; from 0
  // it is only the first.
  f.fail("bot", "blip");  // one failure after coming back does not stop it
  EXPECT_EQ(f.row("bot").reach, AgentReach::Trying);
}

// Records whether the state's mutex was free while a logo was drawn.
class LogoLinks : public RecordingLinks {
 public:
  std::shared_ptr<const chat_rows::AgentLogo> draw_logo(std::string_view svg) override {
    svgs.emplace_back(svg);
    if (state->mu.try_lock()) {
      state->mu.unlock();
    } else {
      drawn_under_mutex = true;
    }
    return nullptr;
  }
  // A plain pointer, because the state owns these links through a shared_ptr and owning it back
  // would form a cycle.
  SocialState* state = nullptr;
  std::vector<std::string> svgs;
  bool drawn_under_mutex = false;
};

TEST(AgentAttempts, TheAboutLogoIsDrawnBeforeTheMutexIsTaken) {
  AgentFixture f;
  auto links = std::make_shared<LogoLinks>();
  links->state = f.state.get();
  f.state->links = links;
  const auto token = f.follow("bot");
  auto details = listed_details();
  tk::About about;
  about.name = "host";
  about.logo = "<svg/>";
  details.about = about;
  const AgentAttemptResult result{.connection = health_named("Bot"), .details = details};
  settle_attempt(*f.state, "bot", token, result);
  // Equality with a one-element list also shows that the logo is drawn exactly once.
  EXPECT_EQ(links->svgs, std::vector<std::string>{"<svg/>"});
  EXPECT_FALSE(links->drawn_under_mutex);
}

}  // namespace
}  // namespace korvo::gui::tolka_social
