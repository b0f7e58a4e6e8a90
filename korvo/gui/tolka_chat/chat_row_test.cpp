// The chat page's rows: time labels, speakers and their colours, the role variants, the reply
// button and the replies link, tool calls opening in place, the row frame's sizes, and the rich
// text with its block cache.
#include "korvo/gui/tolka_chat/chat_row.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <unistd.h>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo/gui/tolka_chat/chat_row_actions.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_sync.h"
#include "korvo/gui/tolka_chat/loopback_listener_test_support.h"
#include "korvo/settings.h"
#include "korvo_client/agent_feed.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;
using tk::ItemRole;

// Returns what the command printed, without the newlines at its end. A command that cannot be
// started gives an empty string, like one that prints nothing, so callers have to tell the two
// apart.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TranscriptItem item(std::uint64_t id, ItemRole role, std::string text) {
  TranscriptItem line;
  line.id = id;
  line.role = role;
  line.text = std::move(text);
  return line;
}

// Both ends are included, and each line ends with a newline: (1, 41) gives 41 filled lines.
std::string numbered_lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += fmt::format("line {}\n", i);
  return out;
}

// Must match the id that render_row gives its row, since the tests find rows by it.
std::string line_id(std::uint64_t id) { return fmt::format("korvo-tolka-line-{}", id); }

// The page's list in a window, its clicks acting on the page's record as the window's do.
struct RowsWindow {
  // The render closure captures `this` and reads the state anew on each draw, so a test may change
  // `state` and draw again without setting up the window a second time.
  RowsWindow() {
    t.set_root_render([this](korvo_ui::Window&) {
      RowActions actions;
      actions.reply = [this](std::uint64_t line, Quote quote) {
        start_reply(state, line, std::move(quote));
      };
      actions.open_thread = [this](std::uint64_t line) { open_replies(state, line); };
      actions.toggle_call = [this](const std::string& call) { toggle_call(state, call); };
      markdown::MarkdownLook look{theme, markdown::text_sizes(13), "DejaVu Sans",
                                  "DejaVu Sans Mono"};
      // The list is 780 px high in a window of 800, which leaves a strip at the bottom where the
      // pointer is over no row.
      return korvo_ui::div()
          .size_full()
          .bg(style::to_hsla(theme.panel))
          .child(render_chat_list(state, {std::move(look), 13, std::move(actions)})
                     .h(korvo_ui::px(780)));
    });
  }
  // Publishes a new snapshot and draws it. `state` lives on between calls, so opened tool calls
  // and the reply target carry over from one show to the next. Set `running` beforehand, as it is
  // copied into the snapshot here.
  void show(std::vector<TranscriptItem> lines,
            chat_rows::OpenThread open = chat_rows::AgentThread{"d1", "a1"}, bool working = false) {
    auto s = std::make_shared<ChatSocial>();
    s->open = std::move(open);
    // The row's id is that of the default agent thread, "d1", and the conversation below likewise
    // uses its "a1".
    chat_rows::AgentRow row;
    row.id = "d1";
    row.name = "Bea";
    s->agents = {row};
    s->lines = std::move(lines);
    s->running_tools = running;
    if (working) {
      tk::ConversationInfo info;
      info.id = "a1";
      info.status = tk::Activity::Working;
      s->conversation = info;
    }
    snapshot = s;
    follow_snapshot(state, s);
    t.draw();
  }
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }

  // Members are built in this order, and `state` is made from the window's app, the settings and
  // the theme, so these three have to stay above it.
  korvo_ui::TestWindow t{QSizeF(700, 800)};
  settings::Settings settings;
  style::Theme theme = style::default_theme();
  ChatState state = new_chat_state(t.app(), settings, theme);
  std::vector<tk::RunningTool> running;
  std::shared_ptr<const ChatSocial> snapshot;
};

TEST(TimeLabel, AgreesWithDateInEachZone) {
  const struct {
    std::optional<std::uint64_t> at;
    const char* zone;
  } kCases[] = {{std::nullopt, "UTC"}, {32700, "UTC"}, {0, "Etc/GMT-1"}, {0, "Etc/GMT+8"}};
  // The Etc zones have their sign reversed: Etc/GMT-1 is one hour ahead of UTC and Etc/GMT+8 eight
  // hours behind. The expected labels come from the system's date command, so the test needs one
  // that accepts -d @seconds.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.zone);
    const std::int64_t offset = korvo_client::control::utc_offset_from_date_output(
        run(fmt::format("TZ={} date +%z", c.zone)));
    const std::string want =
        c.at ? run(fmt::format("TZ={} date -d @{} +%H:%M", c.zone, *c.at)) : std::string();
    EXPECT_EQ(time_label(c.at, offset), want);
  }
  EXPECT_EQ(time_label(32700, 0), "09:05");
  EXPECT_EQ(time_label(0, 3600), "01:00");
  EXPECT_EQ(time_label(0, -8 * 3600), "16:00");
  // The largest unsigned value does not fit the signed type; it is taken as 0 and not as a
  // negative time.
  EXPECT_EQ(time_label(~std::uint64_t{0}, 0), "00:00") << "past the signed range counts as 0";
}

TEST(SpeakerColor, FollowsTheReferenceHashOverNames) {
  const style::Theme theme = style::default_theme();
  const std::vector<std::string> names = {"", "Bea", "tell", "pane-3", "Zoë", "a much longer name"};
  // Python's integers do not wrap, so the script reduces modulo 2**64 after each byte to match the
  // unsigned arithmetic. The script and the names are put in single quotes for the shell and must
  // not contain any themselves.
  std::string script =
      "import sys\nfor n in sys.argv[1:]:\n  h = 7\n"
      "  for b in n.encode(): h = (h*31 + b) % 2**64\n  print(h % 12)\n";
  std::string command = "python3 -c '" + script + "'";
  for (const auto& n : names) command += " '" + n + "'";
  const std::string out = run(command);
  ASSERT_FALSE(out.empty()) << "python3 ran";
  const std::size_t kEntries[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};
  std::size_t at = 0;
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    // One remainder is printed per name, in order. run() has removed the last newline, so the
    // final search gives npos; substr then stops at the end of the text.
    const std::size_t end = out.find('\n', at);
    const int k = std::stoi(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 1;
    EXPECT_EQ(speaker_color(n, theme), theme.terminal[kEntries[k]]);
  }
  // With no bytes the hash stays 7, and the entry at position 7 of the twelve is terminal colour
  // 10.
  EXPECT_EQ(speaker_color("", theme), theme.terminal[10]);
}

TEST(ChatRow, EachRoleHasItsLabelAndBody) {
  RowsWindow w;
  // With empty text and two calls, the label should be followed at once by the first call's row.
  TranscriptItem calls = item(1, ItemRole::Assistant, "");
  calls.calls = {{"c1", "read", "a.txt", "{}"}, {"c2", "grep", "x", "{}"}};
  TranscriptItem tools = item(2, ItemRole::Assistant, "");
  tools.tools = {"a", "b"};
  TranscriptItem failed = item(3, ItemRole::Assistant, "*boom* went");
  failed.error = "boom";
  // One line more than the 40 that a tool text may show, so the cut and its "…" can both be
  // checked.
  TranscriptItem tool = item(4, ItemRole::Tool, numbered_lines(1, 41));
  TranscriptItem told = item(5, ItemRole::User, "hi there");
  told.speaker = "tell";
  w.show({calls, tools, failed, tool, told});
  // A row's text is that of its parts joined without a separator. The items have no time, so it
  // starts with the speaker label.
  EXPECT_TRUE(w.text(line_id(1)).starts_with("*read")) << "no rich text before the calls";
  EXPECT_TRUE(w.has("korvo-tolka-call-c1") && w.has("korvo-tolka-call-c2"));
  EXPECT_EQ(w.text(line_id(2)), "*used a, b");
  EXPECT_EQ(w.text(line_id(3)), "!!*boom* went") << "plain text, not Markdown";
  const std::string tool_text = w.text(line_id(4));
  EXPECT_TRUE(tool_text.starts_with("-line 1")) << tool_text;
  EXPECT_NE(tool_text.find("line 40"), std::string::npos);
  EXPECT_EQ(tool_text.find("line 41"), std::string::npos);
  EXPECT_TRUE(tool_text.ends_with("…"));
  EXPECT_EQ(w.text(line_id(5)), "--from a process outside korvohi there");

  // The same line again, now outside an agent conversation: it is labelled with its speaker's name
  // and loses the "from" line.
  w.show({told}, chat_rows::PersonThread{"p1"});
  EXPECT_EQ(w.text(line_id(5)), "tell:hi there") << "in a contact thread";
}

TEST(ChatRow, SpeakerLabelsTakeTheirColours) {
  const style::Theme theme = style::default_theme();
  // No snapshot or cache is needed here: row_speaker reads the labels, the theme and the agent
  // flag alone.
  RowsShown shown;
  shown.look.theme = theme;
  shown.own_label = "you";
  shown.peer_label = "Bea";
  TranscriptItem told = item(5, ItemRole::User, "hi");
  told.speaker = "tell";
  const struct {
    TranscriptItem line;
    bool agent;
    std::string label;
    style::Rgba color;
  } kCases[] = {
      {told, true, "--", theme.muted},
      {told, false, "tell:", speaker_color("tell", theme)},
      {item(1, ItemRole::User, "hi"), false, "you:", theme.fg},
      {item(1, ItemRole::Peer, "hi"), false, "Bea:", speaker_color("Bea", theme)},
      {item(1, ItemRole::Assistant, ""), true, "*", theme.muted},
      {item(1, ItemRole::Assistant, "ok"), true, "Bea:", speaker_color("Bea", theme)},
      {item(1, ItemRole::Tool, "ok"), true, "-", theme.muted},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    shown.agent_thread = c.agent;
    const RowSpeaker s = row_speaker(shown, c.line);
    EXPECT_EQ(s.label, c.label);
    EXPECT_EQ(s.color, c.color);
  }
  // Has both text and an error, so it would be labelled like an ordinary answer if the error were
  // not tested first.
  TranscriptItem failed = item(1, ItemRole::Assistant, "x");
  failed.error = "x";
  EXPECT_EQ(row_speaker(shown, failed).color, theme.alert);
}

// How many pixels inside `box` differ from its top left one (the background under it).
int drawn_pixels(const QImage& image, const QRectF& box) {
  // The background is read from the same image, so the tint that hovering gives the whole row does
  // not count as drawn pixels.
  const QRgb ground = image.pixel(static_cast<int>(box.left()), static_cast<int>(box.top()));
  int n = 0;
  for (int y = static_cast<int>(box.top()); y < static_cast<int>(box.bottom()); ++y)
    for (int x = static_cast<int>(box.left()); x < static_cast<int>(box.right()); ++x)
      if (image.pixel(x, y) != ground) ++n;
  return n;
}

TEST(ChatRow, ReplyButtonShowsOnlyWhileThePointerIsOverItsRow) {
  RowsWindow w;
  TranscriptItem tool = item(8, ItemRole::Tool, "out");
  TranscriptItem failed = item(9, ItemRole::Assistant, "no");
  failed.error = "no";
  // Besides the peer line that can be answered, there is one item for each reason to have no
  // button: a tool item, an error and a text of white space.
  w.show({item(7, ItemRole::Peer, "hello"), tool, failed, item(10, ItemRole::Peer, " \n\t ")},
         chat_rows::PersonThread{"p1"});
  ASSERT_TRUE(w.has("korvo-tolka-reply-7"));
  for (const char* id : {"korvo-tolka-reply-8", "korvo-tolka-reply-9", "korvo-tolka-reply-10"})
    EXPECT_FALSE(w.has(id)) << id;
  // The bounds exist although the chip is still transparent, since opacity does not change the
  // layout.
  const QRectF chip = *w.t.bounds("korvo-tolka-reply-7");
  // Below the list, so that no row is hovered.
  w.t.mouse_move_to(QPointF(690, 790));
  EXPECT_EQ(drawn_pixels(w.t.render_image(), chip), 0) << "transparent at rest";
  w.t.hover(line_id(7));
  EXPECT_GT(drawn_pixels(w.t.render_image(), chip), 0) << "opaque over its row";

  w.t.click("korvo-tolka-reply-7");
  EXPECT_EQ(w.state.reply_target, 7u);
  ASSERT_TRUE(w.state.reply_quote);
  EXPECT_EQ(w.state.reply_quote->who, w.state.peer_label);
  EXPECT_EQ(w.state.reply_quote->text, "hello");
}

TEST(ChatRow, ReplyingToAReplyTargetsTheRootAndKeepsItsOwnQuote) {
  RowsWindow w;
  TranscriptItem answer = item(2, ItemRole::Peer, "yes");
  // The quote repeats the author and the text of the first line, which makes this item a reply to
  // it.
  answer.reply = Quote{"you", "root line"};
  w.show({item(1, ItemRole::User, "root line"), answer}, chat_rows::PersonThread{"p1"});
  start_reply(w.state, 2, Quote{"Bea", "yes"});
  EXPECT_EQ(w.state.reply_target, 1u);
  EXPECT_EQ(w.state.reply_quote, (Quote{"Bea", "yes"}));
  EXPECT_TRUE(w.state.thread_mode);
  start_reply(w.state, 99, Quote{"x", "y"});
  EXPECT_EQ(w.state.reply_target, 99u) << "a line not in the snapshot is still the target";
}

TEST(ChatRow, ToolCallsOpenInPlaceWithTheirSections) {
  RowsWindow w;
  TranscriptItem ask = item(1, ItemRole::Assistant, "");
  ask.calls = {{"c1", "read", "a.txt", "{\"path\":\"a.txt\"}"}, {"c2", "grep", "x", "{}"}};
  TranscriptItem result = item(2, ItemRole::Tool, "contents");
  // Ties the result to "c1"; the other call, "c2", stays unanswered.
  result.call_id = "c1";
  w.show({ask, result, item(3, ItemRole::User, "after")});
  // Measured before the click, to compare the height of a row that should not change.
  const auto other = w.t.bounds(line_id(3));
  w.t.click("korvo-tolka-call-c1");
  // The click changes the state; this draw lays out the opened call before its text is read.
  w.t.draw();
  const std::string open = w.text(line_id(1));
  EXPECT_NE(open.find("ARGUMENTS{\"path\":\"a.txt\"}"), std::string::npos) << open;
  EXPECT_NE(open.find("RESULTcontents"), std::string::npos) << open;
  EXPECT_EQ(w.t.bounds(line_id(3))->height(), other->height()) << "no other row changes size";

  result.is_error = true;
  // No second click: "c1" is still among the expanded calls in `state`, so the new result appears
  // opened.
  w.show({ask, result, item(3, ItemRole::User, "after")});
  EXPECT_NE(w.text(line_id(1)).find("failed"), std::string::npos);
  EXPECT_NE(w.text(line_id(1)).find("ERRORcontents"), std::string::npos);

  // Unanswered: while working, the running output's last 40 lines; idle, the arguments only.
  TranscriptItem running = item(1, ItemRole::Assistant, "");
  running.calls = {{"c1", "run", "make", "go"}};
  w.running = {{"c1", "run", numbered_lines(1, 50)}};
  w.show({running}, chat_rows::AgentThread{"d1", "a1"}, true);
  std::string text = w.text(line_id(1));
  EXPECT_NE(text.find("… line 50"), std::string::npos) << text;
  const auto output = text.find("OUTPUT…");
  ASSERT_NE(output, std::string::npos) << text;
  EXPECT_LT(text.find("line 11", output), output + 16) << "after \"…\", the last 40 lines";
  EXPECT_EQ(text.find("line 10", output), std::string::npos);
  // The tool is running but has printed nothing: the header keeps a bare "…" and the body says
  // "running…".
  w.running = {{"c1", "run", ""}};
  w.show({running}, chat_rows::AgentThread{"d1", "a1"}, true);
  text = w.text(line_id(1));
  EXPECT_NE(text.find("…"), std::string::npos);
  EXPECT_TRUE(text.ends_with("running…")) << text;
  // Without a result, a running tool or a working agent, the body ends with the arguments.
  w.running = {};
  w.show({running}, chat_rows::AgentThread{"d1", "a1"}, false);
  EXPECT_TRUE(w.text(line_id(1)).ends_with("ARGUMENTSgo")) << w.text(line_id(1));
}

TEST(LineListItem, RepliesLinkCountsAnswersAndStartsUnderTheText) {
  RowsWindow w;
  // Makes a peer line that answers the user's line with the text `quoted`.
  auto answer = [](std::uint64_t id, std::string quoted) {
    TranscriptItem a = item(id, ItemRole::Peer, fmt::format("answer {}", id));
    a.reply = Quote{"you", std::move(quoted)};
    return a;
  };
  w.show({item(1, ItemRole::User, "one"), answer(2, "one"), item(3, ItemRole::User, "two"),
          answer(4, "two"), answer(5, "two")},
         chat_rows::PersonThread{"p1"});
  EXPECT_EQ(w.text("korvo-tolka-thread-1"), "1 reply");
  EXPECT_EQ(w.text("korvo-tolka-thread-3"), "2 replies");
  const ListShown shown = list_shown(w.state, {{}, 13, {}});
  const QRectF row = *w.t.bounds(line_id(1)), link = *w.t.bounds("korvo-tolka-thread-1");
  EXPECT_NEAR(link.left() - row.left(), shown.widths.time + shown.widths.name + 20, 0.5);

  // Kept from before the click, because the link is drawn again in bold, and wider, once its line
  // is the target.
  const float plain = static_cast<float>(link.width());
  w.t.click("korvo-tolka-thread-1");
  w.t.draw();
  EXPECT_EQ(w.state.reply_target, 1u);
  EXPECT_GT(w.t.bounds("korvo-tolka-thread-1")->width(), plain) << "bold while the target";

  // Only tool items under a line: no link.
  ChatSocial s;
  // The root's replies are a tool item, a peer item with empty text and the index 7, past the
  // three lines. None of them is counted.
  s.lines = {item(1, ItemRole::Assistant, "x"), item(2, ItemRole::Tool, "r"),
             item(3, ItemRole::Peer, "")};
  EXPECT_EQ(reply_count(s, {{0, {1, 2, 7}}}, 0), 0u);
}

TEST(LineListItem, SizesFromTheInterfaceFont) {
  // At 14 the sizes are 9 and 2 above the font, equal to it, then 1 and 2 below. At 6 the same
  // steps would give 15, 8, 6, 5 and 4, and the last three are raised to 8.
  EXPECT_EQ(chat_text_sizes(6), (TextSizes{15, 8, 8, 8, 8}));
  EXPECT_FLOAT_EQ(char_width(chat_text_sizes(6)), 4.96f);
  EXPECT_EQ(chat_text_sizes(14), (TextSizes{23, 16, 14, 13, 12}));
  korvo_ui::TestWindow t{QSizeF(100, 100)};
  // Holds no rows, so any index is past the end.
  const ListShown empty;
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().id("korvo-item").child(line_list_item(empty, 3));
  });
  t.draw();
  EXPECT_EQ(t.text("korvo-item").value_or(""), "") << "past the rows: an empty element";
}

TEST(RichText, ParsesEachMarkdownTextOnceAndEmptiesPastFourHundred) {
  MdBlockCache cache;
  // The sizes may stay empty, because render_rich_text sets its own from `sizes`.
  markdown::MarkdownLook look{style::default_theme(), {}, "DejaVu Sans", "DejaVu Sans Mono"};
  const TextSizes sizes = chat_text_sizes(14);
  render_rich_text(cache, look, "two words", look.theme.fg, sizes);
  EXPECT_EQ(cache.size(), 0u) << "plain text is not cached";
  const BlockList first = cache.lookup("*one*");
  // Compares the shared pointers, so it holds when the second lookup returns the very same parsed
  // list and not an equal one parsed again.
  EXPECT_EQ(cache.lookup("*one*"), first) << "the same text on the next frame";
  // "*one*" is already held, so 400 further texts bring the size to 401. The loop stops there,
  // before the lookup that would empty the cache.
  for (int i = 0; cache.size() <= MdBlockCache::kMaxTexts; ++i)
    cache.lookup(fmt::format("*{}*", i));
  EXPECT_EQ(cache.size(), 401u);
  // Finds 401 texts, above the limit of 400, clears them and adds its own. `first` remains valid
  // through its share of the list.
  cache.lookup("*new*");
  EXPECT_EQ(cache.size(), 1u) << "emptied, then the text asked for";
}

TEST(RichText, BlockMarginsScaleWithTheBodySize) {
  korvo_ui::TestWindow t{QSizeF(400, 400)};
  MdBlockCache cache;
  markdown::MarkdownLook look{style::default_theme(), {}, "DejaVu Sans", "DejaVu Sans Mono"};
  // Draws `text` alone at the given body size and measures it. `body` is the fourth size, the one
  // the margins scale with, and is captured by reference, so the drawing has to happen within this
  // call.
  auto height = [&](std::string text, float body) {
    t.set_root_render([&, text](korvo_ui::Window&) {
      return korvo_ui::div().w_full().child(
          korvo_ui::div()
              .id("korvo-rich")
              .w_full()
              .child(render_rich_text(cache, look, text, look.theme.fg, {20, 16, 14, body, 12})));
    });
    t.draw();
    return t.bounds("korvo-rich")->height();
  };
  // These sizes make k equal to 1 and 2.
  for (const float body : {13.f, 26.f}) {
    SCOPED_TRACE(body);
    const float k = body / 13;
    // A lone block is also the last one and has no bottom margin. `para` is therefore the bare
    // height of a paragraph, while `rule` includes the rule's top margin of 7 × k.
    const double para = height("*a*", body), rule = height("***", body);
    EXPECT_NEAR(height("*a*\n\n*a*", body), 2 * para + 6 * k, 0.5) << "6 below an ordinary block";
    EXPECT_NEAR(height("***\n\n*a*", body), rule + 3 * k + para, 0.5) << "3 below a rule";
    // The paragraph's 6 × k below and the rule's 7 × k above, already part of `rule`, add up;
    // neither swallows the other.
    EXPECT_NEAR(height("*a*\n\n***", body), para + 6 * k + rule, 0.5) << "the rule's top margin";
  }
  const double rule_13 = height("***", 13), rule_26 = height("***", 26);
  // The top margin is 14 × 0.5 = 7 px at 13 and 14 px at 26. A difference of 7 also shows that the
  // line itself does not grow with the text.
  EXPECT_NEAR(rule_26 - rule_13, 7, 0.5) << "a lone rule: its top margin only, doubled";
}

TEST(RichText, APeersImageIsItsAltTextAndNothingIsFetched) {
  const LoopbackListener server;
  // Without a listening port no connection could arrive, and the final check would pass without
  // having tested anything.
  ASSERT_NE(server.port, 0);
  RowsWindow w;
  w.show({item(1, ItemRole::Peer, fmt::format("![x](http://127.0.0.1:{}/p.png)", server.port))},
         chat_rows::PersonThread{"p1"});
  // Painting, handling events and waiting 20 ms, five times over, gives a fetch about 100 ms to
  // start and reach the listener.
  for (int i = 0; i < 5; ++i) {
    w.t.render_image();
    QCoreApplication::processEvents();
    ::usleep(20000);
  }
  EXPECT_NE(w.text(line_id(1)).find("[x]"), std::string::npos) << w.text(line_id(1));
  EXPECT_FALSE(server.connected()) << "the row fetched its image";
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
