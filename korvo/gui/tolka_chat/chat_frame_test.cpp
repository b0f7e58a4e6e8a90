// The chat page's frame from hand-built snapshots: the empty texts, the side pane's choice, the
// open-work chip's tooltip and badge, away and working, the outbox rows and the notice row.
#include "korvo/gui/tolka_chat/chat_frame.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <unistd.h>

#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/agent_logo.h"
#include "korvo/gui/tolka_chat/chat_row_actions.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_sync.h"
#include "korvo/gui/tolka_chat/loopback_listener_test_support.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo/settings.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;
using chat_rows::AgentReach;
using chat_rows::AgentRow;

// The id "d1" is the one agent_thread opens, which is how the page finds this row. Work is left
// unset, so the open-work chip is missing until a test adds a board.
AgentRow agent_row(std::string name = "bot") {
  AgentRow row;
  row.id = "d1";
  row.name = std::move(name);
  row.reach = AgentReach::Online;
  return row;
}

// Opens the agent "d1" and its conversation "a1". A row with another id would leave the page
// without an agent.
ChatSocial agent_thread(AgentRow row) {
  ChatSocial s;
  s.open = chat_rows::AgentThread{"d1", "a1"};
  s.agents = {std::move(row)};
  s.loaded = true;
  return s;
}

// Without the contact the thread still points at "p1", as it does after a removal. The thread
// isn't marked loaded, so its empty text is the loading one until a test sets the flag.
ChatSocial person_thread(bool contact_exists, std::uint8_t presence = 0) {
  ChatSocial s;
  s.open = chat_rows::PersonThread{"p1"};
  if (contact_exists) {
    chat_rows::ContactRow row;
    row.contact.id = "p1";
    row.contact.name = "Bea";
    row.presence = presence;
    s.contacts = {row};
  }
  return s;
}

// A whole page in a test window, with a plain box as composer. The side slot stays empty, so these
// tests see a pane's flag change but never the pane itself.
struct FrameWindow {
  FrameWindow() {
    t.set_root_render([this](korvo_ui::Window&) {
      FrameInputs in;
      in.state = &state;
      in.snapshot = snapshot;
      in.list = {{theme, markdown::text_sizes(13), "DejaVu Sans", "DejaVu Sans Mono"}, 13, {}};
      in.actions.discard = [this](const std::string& request) { discarded.push_back(request); };
      // The chips change the state directly, so a test can click one and then read the flag.
      in.actions.toggle_work = [this] { toggle_work_pane(state); };
      in.actions.toggle_about = [this] { toggle_info_pane(state); };
      in.utc_offset = offset;
      return render_chat_frame(in, korvo_ui::div().id("korvo-tolka-composer").h(korvo_ui::px(36)),
                               std::nullopt);
    });
  }
  // The state follows the new snapshot before the draw, because the main column takes its rows
  // from the state and would otherwise show those of the previous snapshot.
  void show(ChatSocial s) {
    snapshot = std::make_shared<const ChatSocial>(std::move(s));
    follow_snapshot(state, snapshot);
    t.draw();
  }
  // Reads the last draw and doesn't draw again, so a changed field shows only after the next
  // show().
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }

  korvo_ui::TestWindow t{QSizeF(900, 600)};
  settings::Settings settings;
  style::Theme theme = style::default_theme();
  // Built from the window's app, the settings and the theme, so those three have to be declared
  // above it: members are initialised in the order of declaration.
  ChatState state = new_chat_state(t.app(), settings, theme);
  std::shared_ptr<const ChatSocial> snapshot;
  std::vector<std::string> discarded;
  std::int64_t offset = 0;
};

TEST(ChatFrame, EmptyThreadsSayWhy) {
  // No channel row goes with it, so the expected title is the plain "#channel".
  ChatSocial channel;
  channel.open = chat_rows::ChannelThread{"c1"};
  channel.loaded = true;
  ChatSocial loaded_person = person_thread(true);
  loaded_person.loaded = true;
  const struct {
    const char* name;
    ChatSocial s;
    std::string title, empty;
  } kCases[] = {
      {"nothing open", ChatSocial{}, "New session", "-- Say something to start."},
      {"channel", channel, "#channel",
       "-- Nothing here yet. Say something, or mention an agent with @name."},
      {"loading contact", person_thread(true), "Bea", "-- Loading…"},
      {"loaded contact", loaded_person, "Bea", "-- No messages yet. Say hello."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so no rows or flags carry over from the one before.
    FrameWindow w;
    ChatSocial s = c.s;
    // The table's empty snapshot isn't marked loaded, and without this the page would say "--
    // Loading…".
    if (std::string_view(c.name) == "nothing open") s.loaded = true;
    w.show(s);
    EXPECT_EQ(w.text("korvo-tolka-title"), c.title);
    EXPECT_EQ(w.text("korvo-tolka-empty"), c.empty);
    if (std::string_view(c.name) == "nothing open") {
      for (const char* id : {"korvo-tolka-avatar", "korvo-tolka-work-toggle",
                             "korvo-tolka-about-toggle", "korvo-tolka-chat-stop"})
        EXPECT_FALSE(w.has(id)) << id;
    }
  }
}

TEST(ChatFrame, SidePaneFollowsTheFlagsAndWhatExists) {
  // side_pane only reads the state and a snapshot, so this part needs no window.
  settings::Settings settings;
  korvo_ui::App app;
  ChatState state = new_chat_state(app, settings, style::default_theme());
  AgentRow worker = agent_row();
  // A board without items is enough: the work pane needs the work to be known, not to be there.
  worker.work = tk::WorkBoard{};
  ChatSocial agent = agent_thread(worker);
  state.work_pane_open = true;
  EXPECT_EQ(side_pane(state, agent), SidePane::Work);
  state.work_pane_open = false;
  state.info_pane_open = true;
  ChatSocial contact = person_thread(true);
  EXPECT_EQ(side_pane(state, contact), SidePane::Contact);
  EXPECT_EQ(side_pane(state, person_thread(false)), SidePane::None) << "the contact removed";
  tk::TranscriptItem line;
  // Matches the reply target set below. With no such line in the thread the choice would stay with
  // the contact pane.
  line.id = 4;
  contact.lines = {line};
  state.reply_target = 4;
  EXPECT_EQ(side_pane(state, contact), SidePane::Reply) << "the reply pane in its place";
  state.reply_target.reset();
  EXPECT_EQ(side_pane(state, contact), SidePane::Contact) << "back when the thread closes";

  // Each chip clears the other pane's flag and an open reply thread.
  state.reply_target = 4;
  toggle_work_pane(state);
  EXPECT_TRUE(state.work_pane_open);
  EXPECT_FALSE(state.info_pane_open);
  EXPECT_FALSE(state.reply_target);
  toggle_info_pane(state);
  EXPECT_TRUE(state.info_pane_open);
  EXPECT_FALSE(state.work_pane_open);

  FrameWindow w;
  // The flag is on throughout, so the chip's coming and going depends on the contact alone.
  w.state.info_pane_open = true;
  w.show(person_thread(false));
  EXPECT_FALSE(w.has("korvo-tolka-about-toggle")) << "no info chip without the contact";
  w.show(person_thread(true, static_cast<std::uint8_t>(tolka_social::Presence::Allowed)));
  EXPECT_TRUE(w.has("korvo-tolka-about-toggle"));
  EXPECT_EQ(w.text("korvo-tolka-presence"), "online");
}

TEST(ChatFrame, WorkChipTooltipAndBadge) {
  AgentRow row = agent_row();
  // The row has no board yet, and unknown work reads the same as none.
  EXPECT_EQ(work_tooltip(row, false), "No open work");
  row.work = tk::WorkBoard{};
  // Three items with an empty state, none of which is waiting. Setting the second to "waiting"
  // below makes the count and the badge 1.
  row.work->open.resize(3);
  EXPECT_EQ(work_tooltip(row, false), "Open work: 3");
  row.work->open[1].state = "waiting";
  row.routines.resize(2);
  EXPECT_EQ(work_tooltip(row, false), "Open work: 3, 1 waiting on someone · 2 routines");
  EXPECT_EQ(work_tooltip(row, true), "Hide open work");
  EXPECT_EQ(waiting_count(row), 1u);

  FrameWindow w;
  w.show(agent_thread(row));
  EXPECT_EQ(w.text("korvo-tolka-work-badge"), "1");
  w.t.click("korvo-tolka-work-toggle");
  EXPECT_TRUE(w.state.work_pane_open);
}

TEST(ChatFrame, AwayAndWorking) {
  AgentRow away = agent_row("bot");
  away.reach = AgentReach::Stopped;
  ChatSocial s = agent_thread(away);
  s.conversation = tk::ConversationInfo{};
  // The id matches the conversation opened by agent_thread, so the title "Plan" and the Working
  // status belong to the open thread.
  s.conversation->id = "a1";
  s.conversation->name = "Plan";
  // Stays Working in both halves of the test; what hides Stop and the typing line at first is the
  // agent's reach alone.
  s.conversation->status = tk::Activity::Working;
  s.loading_older = true;
  FrameWindow w;
  w.show(s);
  EXPECT_FALSE(w.has("korvo-tolka-chat-stop"));
  EXPECT_FALSE(w.has("korvo-tolka-working"));
  EXPECT_EQ(w.text("korvo-tolka-away"),
            "-- bot is away. This is the conversation as it was; what you write is sent when it "
            "is back.");
  EXPECT_FALSE(w.has("korvo-tolka-older")) << "no loading of older lines while away";

  // Only the reach changes, which brings back Stop, the typing line and the note about older
  // messages.
  s.agents[0].reach = AgentReach::Online;
  s.loading_older = true;
  // 1500 characters, of which the last 1200 are kept: the 300 a's go and an ellipsis stands in
  // their place.
  s.live_text = std::string(300, 'a') + std::string(1200, 'b');
  w.show(s);
  EXPECT_TRUE(w.has("korvo-tolka-chat-stop"));
  EXPECT_EQ(w.text("korvo-tolka-older"), "-- Loading older messages…");
  EXPECT_EQ(w.text("korvo-tolka-live"), "…" + std::string(1200, 'b'));
  // The working row's text is the live text followed by the typing line, joined without a space.
  EXPECT_EQ(w.text("korvo-tolka-working"), "…" + std::string(1200, 'b') + "Plan is typing…");

  ChatSocial person = person_thread(true);
  // Both agents answer in the thread with p1, so both are named. Stop stays away because the
  // thread is with a person.
  person.answering = {{"p1", "A"}, {"p1", "B"}};
  w.show(person);
  EXPECT_FALSE(w.has("korvo-tolka-chat-stop"));
  EXPECT_EQ(w.text("korvo-tolka-working"), "A, B is typing…");
}

TEST(ChatFrame, OutboxRowsAndTheNoticeRow) {
  FrameWindow w;
  w.offset = -3600;  // an hour west: 01:05 UTC is 00:05 here
  ChatSocial s = agent_thread(agent_row());
  // 3900 seconds are 01:05, and the offset of −3600 leaves 300, shown as 00:05. With no own name
  // in the snapshot the sender is "you".
  s.outbox = {{"a1", "r1", "hello there", std::nullopt, 3900}};
  // Both messages are set to show which one wins; the notice gets its turn after the reset further
  // down.
  s.load_error = "could not load";
  s.notice = "a notice";
  w.show(s);
  EXPECT_EQ(w.text("korvo-tolka-outbox-r1"), "00:05you:hello therewaitingDiscard");
  w.t.click("korvo-tolka-discard-r1");
  EXPECT_EQ(w.discarded, std::vector<std::string>{"r1"});
  EXPECT_EQ(w.text("korvo-tolka-notice"), "!!could not load") << "the load error first";
  const QImage image = w.t.render_image();
  const QRectF notice = *w.t.bounds("korvo-tolka-notice");
  bool alert = false;
  // Looks through the first 40 px of the row, where the "!!" stands after the 16 px of padding.
  // The break leaves only the inner loop, so the outer one tests the flag as well.
  for (int x = static_cast<int>(notice.left()); x < notice.left() + 40 && !alert; ++x)
    for (int y = static_cast<int>(notice.top()); y < notice.bottom(); ++y)
      if (QColor(image.pixel(x, y)) ==
          QColor::fromRgbF(w.theme.alert.r, w.theme.alert.g, w.theme.alert.b)) {
        alert = true;
        break;
      }
  EXPECT_TRUE(alert) << "\"!!\" in alert";
  s.load_error.reset();
  w.show(s);
  EXPECT_EQ(w.text("korvo-tolka-notice"), "!!a notice");
}

TEST(ChatFrame, TheAvatarIsTheAgentsLogoElseTheMarkInMuted) {
  // A red square logo shows as the 22 px avatar.
  AgentRow row = agent_row();
  // The rectangle fills the view box, so the middle of the avatar must be pure red whatever the
  // edges look like.
  row.logo = rasterise_logo(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></svg>)");
  ASSERT_TRUE(row.logo);
  FrameWindow w;
  w.show(agent_thread(row));
  const QRectF box = *w.t.bounds("korvo-tolka-avatar");
  EXPECT_EQ(box.size(), QSizeF(22, 22));
  const QImage image = w.t.render_image();
  EXPECT_EQ(image.pixelColor(box.center().toPoint()).rgb(), QColor(255, 0, 0).rgb());

  // Another device's logo that names an image on this machine fetches nothing.
  const LoopbackListener server;
  // Without a port the address in the logo couldn't lead to the listener, and the check below
  // would pass without proving anything.
  ASSERT_NE(server.port, 0);
  // The image is named by both href and xlink:href, so the test holds whichever of the two a
  // renderer reads. The result is dropped, as only a connection matters here.
  rasterise_logo(fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 10 10"><rect width="10" height="10" fill="#00ff00"/><image href="http://127.0.0.1:{0}/x.png" xlink:href="http://127.0.0.1:{0}/x.png" width="10" height="10"/></svg>)",
      server.port));
  ::usleep(100000);
  // The wait of 100000 microseconds, a tenth of a second, gives a connection time to arrive before
  // this looks.
  EXPECT_FALSE(server.connected()) << "the logo fetched its image";

  // Without a logo: the agent mark in muted.
  w.show(agent_thread(agent_row()));
  // Drawn again after the row without a logo, so the red square from before can't be what is
  // searched.
  const QImage mark = w.t.render_image();
  const QRectF at = *w.t.bounds("korvo-tolka-avatar");
  bool muted = false;
  // Compared exactly, so blended edge pixels don't count and at least one pixel has to be in the
  // full muted colour.
  const QRgb want = QColor::fromRgbF(w.theme.muted.r, w.theme.muted.g, w.theme.muted.b).rgb();
  for (int x = static_cast<int>(at.left()); x < at.right() && !muted; ++x)
    for (int y = static_cast<int>(at.top()); y < at.bottom(); ++y)
      if (mark.pixel(x, y) == want) {
        muted = true;
        break;
      }
  EXPECT_TRUE(muted);
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
