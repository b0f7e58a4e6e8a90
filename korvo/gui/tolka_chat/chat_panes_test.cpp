// The channel pane and the reply thread pane from hand-built snapshots: who may invite and
// remove, the member rows and their labels, the two-click removal, the agents and their warning,
// and which lines the reply thread lists and counts.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_channel_pane.h"
#include "korvo/gui/tolka_chat/chat_reply_pane.h"
#include "korvo/gui/tolka_chat/chat_row.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo/settings.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;
using chat_rows::AgentReach;

// The IDs double as element ID suffixes in the tests below, so each must be distinct. kStranger is
// in no contact list here, and its first eight characters, 01234567, are the label the pane falls
// back to.
const std::string kAnn = "ann0000000000000000000000000001";
const std::string kBea = "bea0000000000000000000000000002";
const std::string kCal = "cal0000000000000000000000000003";
const std::string kMe = "me00000000000000000000000000004";
const std::string kStranger = "0123456789abcdef0123456789abcdef";

// Presence is left unset unless `online` is asked for, so a plain contact's row carries no online
// label.
chat_rows::ContactRow contact(const std::string& id, std::string name, bool online = false) {
  chat_rows::ContactRow row;
  row.contact.id = id;
  row.contact.name = std::move(name);
  if (online) row.presence = static_cast<std::uint8_t>(tolka_social::Presence::Allowed);
  return row;
}

// #ops, owned by `owner`, with Ann and Bea; Cal is a contact outside it.
ChatSocial ops(const std::string& owner, std::optional<std::string> me = kMe) {
  // This device is not in the channel's member list, only Ann and Bea are; the pane adds it when
  // it counts. `me` as nullopt is the state before the device ID is known.
  ChatSocial s;
  s.device_id = std::move(me);
  s.own_name = "Me";
  s.contacts = {contact(kAnn, "Ann"), contact(kBea, "Bea", true), contact(kCal, "Cal")};
  chat_rows::ChannelRow row;
  row.channel = {"c1", "ops", owner, {kAnn, kBea}, 0};
  s.channel_rows = {row};
  s.open = chat_rows::ChannelThread{"c1"};
  return s;
}

// An agent row belongs to the snapshot's agents; whether it is in the channel is decided
// separately, by its ID in the channel row's own agents list.
chat_rows::AgentRow agent(std::string id, std::string name, AgentReach reach) {
  chat_rows::AgentRow row;
  row.id = std::move(id);
  row.name = std::move(name);
  row.reach = reach;
  return row;
}

// Draws the channel pane with actions that run the real state changes and record what the pane
// asked for. The recorded actions do not alter the snapshot, so an agent "attached" here still
// counts as outside the channel until a test shows a new one. The lambdas hold `this`, so the
// object must not be copied or moved.
struct ChannelWindow {
  ChannelWindow() {
    actions.close = [this] { close_channel_pane(state); };
    // press_member_remove is true on the confirming press only; the first press just arms the
    // member in the state, so nothing is recorded for it.
    actions.remove = [this](const std::string& m) {
      if (press_member_remove(state, m)) removed.push_back(m);
    };
    actions.agent = [this](const std::string& a) {
      // True means the agent is in the channel already and is to be detached at once. For an agent
      // outside it, the press opens the warning through pending_agent and nothing is recorded.
      if (press_channel_agent(state, snapshot->channel_rows[0], a)) detached.push_back(a);
    };
    actions.agent_yes = [this](const std::string& a) {
      attached.push_back(a);
      // Clearing the pending agent is what closes the warning, after Invite as after Cancel.
      state.pending_agent.reset();
    };
    actions.agent_no = [this] { state.pending_agent.reset(); };
    actions.invite = [this](const std::string& c) { invited.push_back(c); };
    actions.leave = [this] { ++leaves; };
    t.set_root_render([this](korvo_ui::Window&) {
      PaneInputs in{.state = &state,
                    .snapshot = snapshot,
                    .theme = theme,
                    .ui_family = "DejaVu Sans",
                    .font_size = 13};
      // When the pane declines to draw, this element takes its place, so a test can tell "no pane"
      // from a frame that was never drawn.
      return render_channel_pane(in, actions).value_or(korvo_ui::div().id("no-pane"));
    });
  }
  // Replaces the snapshot but leaves the state alone, so an armed removal or a pending agent
  // outlasts a change of snapshot.
  void show(ChatSocial s) {
    snapshot = std::make_shared<const ChatSocial>(std::move(s));
    t.draw();
  }
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }
  // Searches the text of the whole pane, so it cannot tell which row said it; tests that care
  // about the row use text() with the row's ID.
  bool says(std::string_view part) const { return text("korvo-tolka-channel-pane").contains(part); }

  // The order matters: members are initialised from top to bottom, and `state` is built from the
  // window's app, the settings and the theme.
  korvo_ui::TestWindow t{QSizeF(340, 900)};
  settings::Settings settings;
  style::Theme theme = style::default_theme();
  ChatState state = new_chat_state(t.app(), settings, theme);
  std::shared_ptr<const ChatSocial> snapshot;
  ChannelPaneActions actions;
  std::vector<std::string> removed, detached, attached, invited;
  int leaves = 0;
};

// The owner gets a Remove button per member and an Invite button per outside contact; everyone
// else gets the sentence naming the owner. With no device ID known, the pane must not take this
// device for the owner, and its own row has no ID line.
TEST(ChannelPane, OwnerControlsOnlyForTheOwner) {
  const struct {
    const char* name;
    ChatSocial s;
    bool owner;
  } kCases[] = {
      {"owner", ops(kMe), true},
      {"member", ops(kAnn), false},
      {"this device's id not known", ops("", std::nullopt), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChannelWindow w;
    w.show(c.s);
    for (const auto& member : {kAnn, kBea})
      EXPECT_EQ(w.has("korvo-tolka-channel-remove-" + member), c.owner);
    EXPECT_EQ(w.has("korvo-tolka-channel-invite-" + kCal), c.owner);
    EXPECT_FALSE(w.has("korvo-tolka-channel-invite-" + kAnn)) << "a member is never invited";
    EXPECT_EQ(w.says("INVITE A CONTACT"), c.owner);
    EXPECT_EQ(w.says("who owns this channel"), !c.owner);
    const std::string me = w.text("korvo-tolka-channel-me");
    EXPECT_EQ(me.contains("you · owner"), c.owner) << me;
    EXPECT_EQ(me.contains(kMe), c.s.device_id.has_value()) << "no ID line before it is known";
  }
  ChannelWindow w;
  w.show(ops(kAnn));
  EXPECT_TRUE(w.says("Only Ann, who owns this channel, can add or remove members."));
  EXPECT_EQ(w.text("korvo-tolka-channel-title"), "#ops");
  EXPECT_TRUE(w.says("channel c1"));
  // The owner is no contact here, so the sentence uses the first eight characters of the ID in
  // place of a name.
  w.show(ops(kStranger));
  EXPECT_TRUE(w.says("Only 01234567, who owns this channel, can add or remove members."));
}

// The text of a row is its pieces joined without separators: "Ann", "owner" and the ID read as
// "Annowner" and then the ID. The stranger shows that a member who is no contact is still listed,
// with a note.
TEST(ChannelPane, MemberRowsAndTheirLabels) {
  ChatSocial s = ops(kAnn);
  s.contacts.push_back(contact("nameless", ""));
  s.channel_rows[0].channel.members = {kAnn, kStranger, kBea, "nameless"};
  ChannelWindow w;
  w.show(s);
  const struct {
    std::string member, line;
  } kRows[] = {
      {kAnn, "Annowner" + kAnn},
      {kStranger, "01234567not a contact: listed but silent" + kStranger},
      {kBea, "Beaonline" + kBea},
      {"nameless", "nameless"},
  };
  for (const auto& r : kRows)
    EXPECT_EQ(w.text("korvo-tolka-channel-member-" + r.member), r.line) << r.member;
  // Four listed members and this device, which the list does not hold, make 5; the shorter list
  // further down makes 2 + 1 = 3.
  EXPECT_TRUE(w.says("MEMBERS · 5"));
  const korvo_ui::Style* nameless =
      w.t.window().painted_style_of("korvo-tolka-channel-name-nameless");
  // ASSERT rather than EXPECT, since the next check reads through the pointer.
  ASSERT_NE(nameless, nullptr);
  EXPECT_EQ(nameless->text.color, style::to_hsla(w.theme.terminal[10])) << "\"\" hashes to 7";
  // The colour depends on the name and theme alone, so one speaker keeps it from call to call.
  EXPECT_EQ(speaker_color("Bea", w.theme), speaker_color("Bea", w.theme));

  s.channel_rows[0].channel.members = {kAnn, kBea};
  w.show(s);
  EXPECT_TRUE(w.says("MEMBERS · 3"));
}

// At most one member is armed at a time, held in pending_removal. Each click changes only the
// state, so a draw must follow before the new button label can be read.
TEST(ChannelPane, RemovalArmsThenConfirmsAndClosingDisarms) {
  ChannelWindow w;
  w.show(ops(kMe));
  const std::string bea = "korvo-tolka-channel-remove-" + kBea;
  const std::string ann = "korvo-tolka-channel-remove-" + kAnn;
  w.t.click(bea);
  w.t.draw();
  EXPECT_EQ(w.text(bea), "Confirm");
  w.t.click(ann);
  w.t.draw();
  EXPECT_EQ(w.text(bea), "Remove") << "arming another member moves the arming";
  EXPECT_EQ(w.text(ann), "Confirm");
  const korvo_ui::Style* armed = w.t.window().painted_style_of(ann);
  ASSERT_NE(armed, nullptr);
  EXPECT_EQ(armed->text.color, style::to_hsla(w.theme.alert));
  EXPECT_TRUE(w.removed.empty());
  // The second press on the same member confirms: it is recorded once and the arming is cleared,
  // so a further press would have to arm again.
  w.t.click(ann);
  EXPECT_EQ(w.removed, std::vector<std::string>{kAnn});
  EXPECT_EQ(w.state.pending_removal, std::nullopt);

  // The flag is set by hand so that closing has something to clear, and the click on Bea arms a
  // removal that closing must drop. Otherwise reopening the pane would show a button one press
  // from removing her.
  w.state.info_pane_open = true;
  w.t.draw();
  w.t.click(bea);
  w.t.click("korvo-tolka-channel-close");
  EXPECT_FALSE(w.state.info_pane_open);
  EXPECT_EQ(w.state.pending_removal, std::nullopt) << "closing the pane disarms";
}

TEST(ChannelPane, AgentsBehindTheirWarning) {
  ChatSocial s = ops(kMe);
  // The channel lists an agent that is not among the snapshot's agents: the heading counts it from
  // the channel's list, while the rows come from the connected agents and so are empty.
  s.channel_rows[0].agents = {"gone"};
  ChannelWindow w;
  w.show(s);
  EXPECT_TRUE(w.says("YOUR AGENTS · 1"));
  EXPECT_TRUE(w.says("No tolka agent is connected."));

  // One agent is online and outside the channel, one stopped, and one online and inside it; they
  // should give an Invite button, no row, and a Remove button in that order.
  s.agents.resize(3);
  s.agents[0] = agent("a-bot", "bot", AgentReach::Online);
  s.agents[1] = agent("a-off", "off", AgentReach::Stopped);
  s.agents[2] = agent("a-in", "helper", AgentReach::Online);
  s.channel_rows[0].agents = {"a-in"};
  w.show(s);
  EXPECT_FALSE(w.says("No tolka agent is connected."));
  EXPECT_FALSE(w.has("korvo-tolka-channel-agent-a-off")) << "only connected agents";
  EXPECT_EQ(w.text("korvo-tolka-channel-agent-a-bot"), "Invite");
  EXPECT_EQ(w.text("korvo-tolka-channel-agent-a-in"), "Remove");

  w.t.click("korvo-tolka-channel-agent-a-bot");
  w.t.draw();
  // The text ends in "InviteCancel" because the labels of the warning's two buttons are part of
  // its element and are joined on without a space.
  EXPECT_EQ(w.text("korvo-tolka-channel-warning-a-bot"),
            "Anyone in #ops can then ask bot something by naming it with @bot. It reads files and "
            "runs commands on the machine it runs on and uses its API keys, so invite it only "
            "into a channel of people you trust. You can remove it at any time.InviteCancel");
  EXPECT_FALSE(w.has("korvo-tolka-channel-warning-a-in")) << "only for the pending agent";
  w.t.click("korvo-tolka-channel-agent-no-a-bot");
  w.t.draw();
  EXPECT_FALSE(w.has("korvo-tolka-channel-warning-a-bot")) << "Cancel closes it";
  EXPECT_TRUE(w.attached.empty());

  // The same button opens the warning again after a Cancel, and only the warning's own Invite
  // reaches the attach action.
  w.t.click("korvo-tolka-channel-agent-a-bot");
  w.t.draw();
  w.t.click("korvo-tolka-channel-agent-yes-a-bot");
  EXPECT_EQ(w.attached, std::vector<std::string>{"a-bot"});
  // Detaching needs no warning or second press, unlike inviting an agent or removing a member.
  w.t.click("korvo-tolka-channel-agent-a-in");
  EXPECT_EQ(w.detached, std::vector<std::string>{"a-in"}) << "one click detaches";

  // The warning shows only while the pending agent is not in the channel.
  w.state.pending_agent = "a-in";
  w.t.draw();
  EXPECT_FALSE(w.has("korvo-tolka-channel-warning-a-in"));
}

TEST(ChannelPane, InvitationsLeavingAndNoPane) {
  ChatSocial s = ops(kMe);
  ChannelWindow w;
  w.show(s);
  w.t.click("korvo-tolka-channel-invite-" + kCal);
  EXPECT_EQ(w.invited, std::vector<std::string>{kCal});
  w.t.click("korvo-tolka-channel-leave");
  EXPECT_EQ(w.leaves, 1);

  // Cal was the only contact outside the channel; with him in it there is nobody left to invite,
  // and the sentence takes the place of the list.
  s.channel_rows[0].channel.members = {kAnn, kBea, kCal};
  w.show(s);
  EXPECT_TRUE(w.says("Everyone you have added is in this channel."));

  // The open thread names a channel by ID, and no channel row has this one, so there is nothing to
  // draw.
  s.open = chat_rows::ChannelThread{"elsewhere"};
  w.show(s);
  EXPECT_TRUE(w.has("no-pane")) << "not a listed channel";
  s.open = chat_rows::PersonThread{kAnn};
  w.show(s);
  EXPECT_TRUE(w.has("no-pane")) << "not a channel";
}

// Checks painted pixels, since the bounds alone do not show whether the border was drawn or how
// thick it is.
TEST(ChannelPane, ARuleUnderTheHeaderAndRoomAboveTheTitle) {
  ChannelWindow w;
  w.show(ops(kMe));
  const QImage image = w.t.render_image();
  const QRectF body = *w.t.bounds("korvo-tolka-channel-scroll");
  // The middle column lies between the title on the left and the close chip on the right, so only
  // the rule can paint there.
  const int x = static_cast<int>(body.center().x());
  // The body starts right under the header, so with a body top of 30 the rule is pixel row 29, and
  // row 28 must be unpainted.
  const int rule = static_cast<int>(body.top()) - 1;
  const style::Rgba& border = w.theme.border;
  // The theme's float colour goes through QColor so that both sides are compared as 8-bit
  // channels.
  EXPECT_EQ(image.pixelColor(x, rule).rgba(),
            QColor::fromRgbF(border.r, border.g, border.b, border.a).rgba())
      << "the header's last pixel row is the rule";
  EXPECT_EQ(image.pixelColor(x, rule - 1).alpha(), 0) << "one pixel high";
  EXPECT_EQ(w.t.bounds("korvo-tolka-channel-title")->top(), body.top() + 12);
}

// Only what each line needs to be listed; tests add the quote, the call ID or the calls
// themselves.
tk::TranscriptItem line(std::uint64_t id, tk::ItemRole role, std::string text) {
  tk::TranscriptItem l;
  l.id = id;
  l.role = role;
  l.text = std::move(text);
  return l;
}

// Draws the reply pane from a ChatState whose snapshot and reply groups a test sets. Closing and
// pressing act on that same state, so their effects are read from it directly.
struct ReplyWindow {
  ReplyWindow() {
    t.set_root_render([this](korvo_ui::Window&) {
      ChatListInputs in{
          {theme, markdown::text_sizes(13), "DejaVu Sans", "DejaVu Sans Mono"}, 13, {}};
      ReplyPaneActions actions{[this] { close_reply_thread(state); },
                               [this] { state.thread_mode = true; }};
      // The input is a bare 30 px box with an ID, so a test can press at its centre and see
      // whether the press reaches the reply box around it.
      return render_reply_pane(state, in, korvo_ui::div().id("input").h(korvo_ui::px(30)), actions)
          .value_or(korvo_ui::div().id("no-pane"));
    });
  }
  // Leaves reply_target, thread_mode and reply_quote as they are, so a target set before the call
  // holds for the frame drawn here and for later ones.
  void show(std::vector<tk::TranscriptItem> lines, ReplyGroups replies) {
    ChatSocial s;
    s.open = chat_rows::PersonThread{"p"};
    s.lines = std::move(lines);
    state.snapshot = std::make_shared<const ChatSocial>(std::move(s));
    state.replies = std::move(replies);
    t.draw();
  }
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }

  // Same order rule as in ChannelWindow: the state is built from the three members above it.
  korvo_ui::TestWindow t{QSizeF(340, 700)};
  settings::Settings settings;
  style::Theme theme = style::default_theme();
  ChatState state = new_chat_state(t.app(), settings, theme);
};

// The target is a line ID while the groups and thread_lines work with indices: the root has ID 1
// and index 0, the quoting reply ID 5 and index 4.
TEST(ReplyPane, ListsTheRootAndItsReplies) {
  tk::TranscriptItem quoting = line(5, tk::ItemRole::Peer, "my own words");
  quoting.reply = tk::Quote{"Bea", "the root"};
  tk::TranscriptItem tool = line(3, tk::ItemRole::Tool, "tool output");
  tool.call_id = "c1";
  tk::TranscriptItem assistant = line(4, tk::ItemRole::Assistant, "");
  // This line makes the call "c1" whose result the tool line holds, so the result counts as
  // carried and must get no row of its own.
  assistant.calls = {{"c1", "read", "", ""}};
  const std::vector<tk::TranscriptItem> lines{line(1, tk::ItemRole::Peer, "the root"),
                                              line(2, tk::ItemRole::User, "a reply"), tool,
                                              assistant, quoting};
  const struct {
    const char* name;
    ReplyGroups replies;
    std::string header;
    std::vector<std::size_t> listed;
  } kCases[] = {
      {"a text reply and a carried tool result", {{0, {1, 2}}}, "THREAD · 1 REPLY", {0, 1}},
      {"no replies", {}, "THREAD · 0 REPLIES", {0}},
      {"an index past the lines", {{0, {1, 99}}}, "THREAD · 1 REPLY", {0, 1}},
      {"a reply quoting the root", {{0, {4}}}, "THREAD · 1 REPLY", {0, 4}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ReplyWindow w;
    w.state.reply_target = 1;
    w.show(lines, c.replies);
    EXPECT_EQ(w.text("korvo-tolka-thread-title"), c.header);
    EXPECT_EQ(thread_lines(w.state, 0), c.listed);
    // Goes through every line, not just the listed ones, so a row that should have stayed out
    // fails the test too.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool listed = std::ranges::find(c.listed, i) != c.listed.end();
      EXPECT_EQ(w.has(fmt::format("korvo-tolka-line-{}", lines[i].id)), listed) << i;
    }
  }
  ReplyWindow w;
  w.state.reply_target = 1;
  w.show(lines, {{0, {4}}});
  // The root's words appear in the root's own row, so the check looks at the reply's row alone.
  const std::string reply = w.text("korvo-tolka-line-5");
  EXPECT_TRUE(reply.contains("my own words")) << reply;
  EXPECT_FALSE(reply.contains("the root")) << "the quote is dropped: " << reply;
}

TEST(ReplyPane, HidesWhileTheLinesReloadAndCloses) {
  ReplyWindow w;
  w.state.reply_target = 1;
  w.show({}, {});
  EXPECT_TRUE(w.has("no-pane"));
  EXPECT_EQ(w.state.reply_target, 1u) << "the target is kept";
  w.show({line(1, tk::ItemRole::Peer, "root")}, {});
  EXPECT_TRUE(w.has("korvo-tolka-line-1"));

  // The press lands on the input, and the handler sits on the box around it, so this also shows
  // that the press travels outward.
  w.t.mouse_down_at(w.t.center_of("input"));
  w.t.mouse_up_at(w.t.center_of("input"));
  EXPECT_TRUE(w.state.thread_mode) << "a press in the reply box";
  // Gives the close a quote to clear, beside the target and the thread mode set above.
  w.state.reply_quote = tk::Quote{"Bea", "root"};
  w.t.click("korvo-tolka-thread-close");
  EXPECT_EQ(w.state.reply_target, std::nullopt);
  EXPECT_FALSE(w.state.thread_mode);
  EXPECT_EQ(w.state.reply_quote, std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
