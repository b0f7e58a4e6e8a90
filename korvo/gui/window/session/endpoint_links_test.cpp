/*
 * Runs the window's links against scripted fake daemons and a clock moved by hand, then judges
 * them by the messages the daemons logged and the state left on the link. Where a daemon takes
 * part, the test scripts it, starts it, opens a window without a session of its own, connects and
 * parks that connection; ticking the window then carries the traffic. The script is set before its
 * server starts, and a sidebar layout before parking, because parking sends it. The probe decision
 * is also checked alone, on bare links without a daemon.
 */
#include "korvo/gui/window/session/endpoint_links.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_reset.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;

// Sets no SSH details, so a session parked or shown for this machine gets no agent feed, and the
// log holds only session traffic.
korvo_client::machines::MachineInfo machine(const std::string& name) {
  korvo_client::machines::MachineInfo m;
  m.id = name;
  m.enabled = true;
  return m;
}

// A window whose own attach has failed (no daemon for it), so that only its links talk, with
// `machines` in its list.
korvo_ui::Entity<KorvoView> linkless_window(AttachFixture& f,
                                            const std::vector<std::string>& machines = {"m1"}) {
  auto view = f.open_window();
  // These are EXPECTs because gtest's ASSERT macros return without a value and so cannot be used
  // in a function that returns the view.
  EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  EXPECT_TRUE(f.settle_machine_lists(view));
  for (const auto& name : machines) view->machines.push_back(machine(name));
  return view;
}

korvo_client::Connection connect_to(AttachFixture& f, const std::string& session) {
  auto connection = korvo_client::connection::connect(
      korvo_client::ConnectTarget{std::nullopt, f.session_dir(session) / "dasko-client.sock"}, 80,
      24);
  // The streamed message is evaluated only when the check fails, so error() is not called on a
  // connection that succeeded.
  EXPECT_TRUE(connection.has_value()) << connection.error().message();
  return *std::move(connection);
}

// Gives each dock the size 10, so two layouts with equal dock lists are equal but for the
// revision. The sizes have to be set before `left_docks` is moved away, since they take their
// count from it.
korvo_client::ShellSidebars layout(std::uint64_t revision, std::vector<std::string> left_docks) {
  korvo_client::ShellSidebars s;
  s.revision = revision;
  s.layout.left.visible = true;
  s.layout.left.width = 30;
  s.layout.left.sizes.assign(left_docks.size(), 10);
  s.layout.left.docks = std::move(left_docks);
  return s;
}

// The fake's received message names, in order, for the session it serves (one per line).
std::vector<std::string> received(const AttachFixture& f, std::string_view kind) {
  // The space added to `kind` makes it match a whole name: "Keepalive " finds the window's probes
  // but not a line that says "KeepaliveReply".
  std::vector<std::string> out;
  for (const std::string& line : f.log_lines_containing(std::string(kind) + " ")) {
    out.push_back(line.substr(line.find(std::string(kind) + " ")));
  }
  return out;
}

// Lists the kinds of all logged messages, in log order. PeekMode keeps its arguments too, so a
// test can tell a background request from another mode.
std::vector<std::string> message_kinds(const AttachFixture& f) {
  std::vector<std::string> kinds;
  for (const std::string& line : f.log_lines_containing("recv ")) {
    // "recv <connection> <hex> <Kind> …"
    std::size_t at = 0;
    // Three hops from space to space reach the one before the kind: in "recv 1 0a Resize ..." they
    // stop after "recv", "1" and "0a", and the rest starts at "Resize". A line with fewer fields
    // ends at npos and is skipped.
    for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at + 1);
    kinds.push_back(rest.substr(0, rest.find(' ')) +
                    (rest.starts_with("PeekMode") ? rest.substr(rest.find(' ')) : ""));
  }
  return kinds;
}

// Hello belongs to the connection's handshake; the other four messages come from install. The
// window's layout is set first, as without one install would have no ShellSidebars to send and the
// wait for five messages would run out.
TEST(EndpointLinks, ParkingSendsTheDockRequestBackgroundSizeAndLayoutInOrder) {
  AttachFixture f;
  f.script(testing::kOneFrame);
  f.start_server("m1");
  auto view = linkless_window(f);
  view->core.sidebar_layout = layout(3, {"files"});
  ASSERT_TRUE(
      view->links->install(*view, "m1", connect_to(f, "m1"), machine("m1"), f.shell().clock.now()));
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) { return message_kinds(f).size() >= 5; }));
  EXPECT_EQ(message_kinds(f),
            (std::vector<std::string>{"Hello", "DockRequest", "PeekMode kind=Background", "Resize",
                                      "ShellSidebars"}));
  EXPECT_EQ(view->links->keys(), std::vector<std::string>{"m1"});
  EXPECT_EQ(view->links->find("m1")->feed, nullptr)
      << "a machine without SSH gets no feed, never the local socket's";
}

// Pins both limits from each side. 4.9 s of silence counts as four whole seconds and waits, 5 s
// sends. A probe sent at t0+5s has waited 9.9 s at t0+14.9s and still waits; at t0+15s it has
// waited ten and the link is dropped, but only if the daemon answered before.
TEST(EndpointLinks, ProbeActionFollowsTheSilenceAndTheAnswer) {
  using Instant = ParkedSession::Instant;
  const Instant t0{std::chrono::hours(1)};
  const struct {
    const char* what;
    Instant last_event;
    std::optional<Instant> sent;
    bool answers;
    Instant now;
    ProbeAction action;
  } kCases[] = {
      {"an event came a moment ago", t0, std::nullopt, true, t0 + 4900ms, ProbeAction::Wait},
      {"five whole seconds of silence", t0, std::nullopt, false, t0 + 5s, ProbeAction::Send},
      {"a probe waits for its answer", t0, t0 + 5s, true, t0 + 14900ms, ProbeAction::Wait},
      {"unanswered for ten seconds", t0, t0 + 5s, true, t0 + 15s, ProbeAction::Drop},
      {"a daemon that never answered is kept", t0, t0 + 5s, false, t0 + 1h, ProbeAction::Wait},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // No connection is set up: the three fields below and the time are all the test gives the
    // decision.
    ParkedSession link;
    link.last_event_at = c.last_event;
    link.probe_sent_at = c.sent;
    link.answers_probes = c.answers;
    EXPECT_EQ(probe_action(link, c.now), c.action);
  }
}

// The daemon answers the first probe (the fifth message after the handshake) and then falls
// silent: the link goes about fifteen seconds after its last event and is retried.
TEST(EndpointLinks, ASilentDaemonThatAnsweredOnceIsDroppedAndRetried) {
  AttachFixture f;
  // Dock request, background, size, probe: then the answer (a KeepaliveReply, variant 17).
  f.script(R"({"steps": [{"frame": {}}, {"wait_client_frames": 4}, {"raw_hex": "020000001100"}]})");
  f.start_server("m1");
  auto view = linkless_window(f);
  auto& clock = f.shell().clock;
  // No sidebar layout is set in this test, so parking sends three messages and the probe is the
  // fourth, which is the one the script waits for before it answers.
  ASSERT_TRUE(view->links->install(*view, "m1", connect_to(f, "m1"), machine("m1"), clock.now()));
  ASSERT_TRUE(f.tick_until(
      view, [](const KorvoView& v) { return v.links->find("m1")->screen.frame.has_value(); }));
  // Five seconds without events make the next tick send the first probe. The answer then counts as
  // an event, so the silence is measured afresh from here.
  clock.advance(5s);
  ASSERT_TRUE(
      f.tick_until(view, [](const KorvoView& v) { return v.links->find("m1")->answers_probes; }));
  EXPECT_FALSE(view->links->find("m1")->probe_sent_at) << "any event answers the probe";

  // Another five seconds of silence bring the second probe, which the script leaves unanswered.
  // Since `answers_probes` is now set, this one can cost the link its place.
  clock.advance(5s);
  f.shell().tick(view);
  ASSERT_TRUE(view->links->find("m1")->probe_sent_at);
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) {
    return received(f, "Keepalive").size() == 2;
  })) << "the second probe";
  // Nine seconds of waiting are one short of kProbeAnswerWait, so the link must survive this tick;
  // the tenth second below ends it.
  clock.advance(9s);
  f.shell().tick(view);
  EXPECT_TRUE(view->links->contains("m1"));
  clock.advance(1s);
  f.shell().tick(view);
  EXPECT_FALSE(view->links->contains("m1"));
  // Letting go of the link must also schedule the machine's reconnect, or it would stay without a
  // session.
  EXPECT_TRUE(view->core.reconnects.machines.contains("m1"));
}

// The first case has revisions 7 and 9 on the two links, so both must be sent 10. In the second,
// one link already has the largest 64-bit value; adding one would wrap to 0 and look older than
// everything, so that value is sent again.
TEST(EndpointLinks, PublishingTakesOneAboveEveryRevisionSeenOnAnyConnection) {
  const std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const struct {
    std::uint64_t a, b;
    std::string sent;
  } kCases[] = {{7, 9, "revision=10"}, {kMax, 2, "revision=18446744073709551615"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sent);
    AttachFixture f;
    // The daemons' layouts are the window's own, so that only the publish below answers them.
    for (const auto& [session, revision] : {std::pair{"a", c.a}, std::pair{"b", c.b}}) {
      f.script(
          R"({"steps": [{"frame": {}}, {"sidebars": {"revision": )" + std::to_string(revision) +
          R"(, "left": {"visible": true, "width": 30, "docks": ["files"], "sizes": [10]}}}]})");
      f.start_server(session);
    }
    auto view = linkless_window(f, {"a", "b"});
    view->core.sidebar_layout = layout(1, {"files"});
    const auto now = f.shell().clock.now();
    ASSERT_TRUE(view->links->install(*view, "a", connect_to(f, "a"), machine("a"), now));
    ASSERT_TRUE(view->links->install(*view, "b", connect_to(f, "b"), machine("b"), now));
    // Both daemons' layouts have to be in before publishing: had only a's revision 7 been seen,
    // the window would send 8, below b's 9.
    ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) {
      return v.links->find("a")->screen.sidebars && v.links->find("b")->screen.sidebars;
    }));
    view->links->publish_sidebars(*view);
    ASSERT_TRUE(f.tick_until(
        view, [&](const KorvoView&) { return received(f, "ShellSidebars").size() == 4; }));
    // The first two entries are the layouts sent at parking, one per link; the last two are the
    // published ones, and both carry the same revision.
    const auto sent = received(f, "ShellSidebars");
    ASSERT_EQ(sent.size(), 4u) << "one at parking and one published on each link";
    EXPECT_NE(sent[2].find(c.sent), std::string::npos) << sent[2];
    EXPECT_NE(sent[3].find(c.sent), std::string::npos) << sent[3];
  }
}

// A daemon's newer layout is answered with the window's only when it differs by more than the
// agents dock, which the window draws itself.
TEST(EndpointLinks, ADaemonLayoutDifferingOnlyByTheAgentsDockIsNotAnswered) {
  // `sent` counts the layouts the daemon receives: 1 is the one from parking alone, 2 means the
  // window also answered.
  const struct {
    const char* what;
    const char* daemon_left;
    std::size_t sent;
  } kCases[] = {
      {"the agents dock alone", R"({"visible": true, "width": 30, "docks": ["files", "agents"],
                                    "sizes": [10, 10]})",
       1},
      {"another width", R"({"visible": true, "width": 31, "docks": ["files"], "sizes": [10]})", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    AttachFixture f;
    // The four awaited messages are the dock request, the background mode, the size and the
    // window's layout, so the daemon's revision 5 arrives after the window's own has been sent.
    f.script(std::string(R"({"steps": [{"frame": {}}, {"wait_client_frames": 4},
                {"sidebars": {"revision": 5, "left": )") +
             c.daemon_left + "}}]}");
    f.start_server("m1");
    auto view = linkless_window(f);
    view->core.sidebar_layout = layout(1, {"files"});
    ASSERT_TRUE(view->links->install(*view, "m1", connect_to(f, "m1"), machine("m1"),
                                     f.shell().clock.now()));
    ASSERT_TRUE(f.tick_until(
        view, [](const KorvoView& v) { return v.links->find("m1")->screen.sidebars; }));
    // An answer that must not come cannot be waited for, so the window runs a little longer to
    // give a wrong one time to reach the log.
    f.tick_for(view, 200ms);
    EXPECT_EQ(received(f, "ShellSidebars").size(), c.sent);
  }
}

// The feed of the session on show follows its endpoint: this computer's socket, a machine's SSH
// target, and none for a machine without one, whose daemon only ssh reaches.
TEST(EndpointLinks, TheShownMachineWithoutSshHasNoFeed) {
  AttachFixture f;
  auto view = linkless_window(f);
  ASSERT_NE(view->agent_feed, nullptr) << "this computer's";
  // The feed is chosen when it is restarted, so the machine has to be set first. The old local
  // feed must go as well, or this computer's agents would appear under m1.
  view->current_machine = machine("m1");
  restart_agent_feed(*view);
  EXPECT_EQ(view->agent_feed, nullptr);
}

}  // namespace
}  // namespace korvo::gui
