// The chat page in a main window whose Chat port is the person side on test stores: selecting a
// thread and what it resets, Enter and Escape by mode, the pump step, and the openers.
#include "korvo/gui/tolka_chat/chat_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_keys.h"
#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_port_test_support.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;
using session_view::testing::hex_id;
using testing::ChatPageWindow;

// The "d1" matches the id of the agent row AgentPage publishes. Clearing the rows later therefore
// leaves this thread without its agent.
const chat_rows::OpenThread kAgent = chat_rows::AgentThread{"d1", "a1"};

// The input is changed inside update, because its set_text needs the input's own Context.
void set_text(const ChatInput& input, const std::string& text) {
  input.update([&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
}
std::string text_of(const ChatInput& input) { return input->shared_text->text(); }
korvo_ui::ImeEvent typed(std::string text) {
  korvo_ui::ImeEvent e;
  e.commit = std::move(text);
  return e;
}

// The name "studio" comes back in the expected quotes and in the text of the listed lines, so
// changing it here changes those expectations too.
chat_rows::AgentRow agent_row(std::string id) {
  chat_rows::AgentRow row;
  row.id = std::move(id);
  row.name = "studio";
  return row;
}

// The id is what reply_target and the line's element name refer to, so the tests choose it
// themselves.
TranscriptItem item(std::uint64_t id, ItemRole role, std::string text) {
  TranscriptItem line;
  line.id = id;
  line.role = role;
  line.text = std::move(text);
  return line;
}

// Goes through select_thread as a click would, then runs one pump step so that the page has caught
// up with the chat. Calling it on the thread already held closes that thread instead of opening
// it.
void select(ChatPageWindow& w, const chat_rows::OpenThread& thread) {
  w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { select_thread(v, thread, cx); });
  w.tick();
}

// Hands the key straight to the page's handler, past focus and key dispatch. It does not tick, so
// a check right after it sees the page before the next pump step.
void input_event(ChatPageWindow& w, std::string_view key) {
  w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { on_input_event(v, key, cx); });
}

// Everything select_thread resets, set.
void dirty(ChatState& page) {
  // Each field gets a value other than its empty state, so that clean() notices one that was not
  // reset. A field added here must be added to clean() as well, and the other way round.
  set_text(page.composer, "draft");
  set_text(page.reply_input, "reply draft");
  page.reply_target = 7;
  page.reply_quote = Quote{"Ann", "hi"};
  page.pending_removal = "p1";
  page.pending_agent = "a1";
  page.expanded_calls = {"call-1"};
  page.expanded_instructions = {"a1"};
  page.info_pane_open = page.work_pane_open = true;
  page.rename_mode = page.thread_mode = true;
}

// The counterpart of dirty(). It leaves out thread_held, which selecting a thread sets rather than
// clears.
bool clean(const ChatState& page) {
  return text_of(page.composer).empty() && text_of(page.reply_input).empty() &&
         !page.reply_target && !page.reply_quote && !page.pending_removal && !page.pending_agent &&
         page.expanded_calls.empty() && page.expanded_instructions.empty() &&
         !page.info_pane_open && !page.work_pane_open && !page.rename_mode && !page.thread_mode;
}

// Selecting is a toggle that depends on thread_held: a thread not held resets the page and opens,
// while the held one is only closed through the chat. The page is made dirty before each step so
// that a reset, or its absence, can be seen.
TEST(ChatSelectThread, AnotherThreadResetsThePageAndTheHeldOneAsksTheChatToCloseIt) {
  ChatPageWindow w;
  w.port->f.add_person(hex_id('b'), "Bea");
  const chat_rows::OpenThread bea = chat_rows::PersonThread{hex_id('b')};
  dirty(w.page());
  select(w, bea);
  EXPECT_TRUE(clean(w.page()));
  EXPECT_EQ(w.snap()->open, bea) << "the chat opened it";
  EXPECT_TRUE(w.page().thread_held);
  EXPECT_TRUE(w.w.view->pages.get<ChatWindow>().open) << "the page shows";
  EXPECT_TRUE(w.w.window.bounds("korvo-page-tolka"));

  // The same thread again while held: nothing on the page changes, the chat closes it.
  dirty(w.page());
  // Not the select() helper: its tick would already let go of the thread, and thread_held could
  // not be seen still true.
  w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { select_thread(v, bea, cx); });
  EXPECT_EQ(text_of(w.page().composer), "draft");
  EXPECT_EQ(w.page().reply_target, 7u);
  EXPECT_TRUE(w.page().info_pane_open);
  EXPECT_TRUE(w.page().thread_held);
  // The chat has closed the thread at this point while the page still holds it; the two agree
  // again only after the tick below.
  EXPECT_EQ(w.snap()->open, chat_rows::OpenThread(chat_rows::NoThread{}));
  w.tick();
  EXPECT_FALSE(w.page().thread_held) << "the next tick lets go of a thread the chat closed";

  // Open elsewhere but not held here: the same thread resets and opens.
  w.port->f.open(bea);
  // Opening through the port alone does not make the page hold the thread, so the select that
  // follows opens it instead of closing it. The page is still dirty from the step before, which is
  // what clean() checks.
  w.tick();
  select(w, bea);
  EXPECT_TRUE(clean(w.page()));
  EXPECT_EQ(w.snap()->open, bea);
  EXPECT_TRUE(w.page().thread_held);
}

// A window on an away agent's conversation: what Enter sends waits in its outbox at once.
struct AgentPage {
  AgentPage() {
    // The agent must be listed before its thread is selected, because the pump step closes a
    // thread whose agent is not in the snapshot.
    w.publish([](tolka_social::SocialSnapshot& s) { s.agents = {agent_row("d1")}; });
    select(w, kAgent);
    w.publish([](tolka_social::SocialSnapshot& s) {
      s.lines = {item(7, ItemRole::Assistant, "the root")};
    });
    w.tick();
  }
  // Reads the outbox in its own order, each text paired with the quote it carries, so that one
  // comparison covers what was sent, how often and with which quote.
  std::vector<std::pair<std::string, std::optional<Quote>>> sent() {
    std::vector<std::pair<std::string, std::optional<Quote>>> out;
    for (const auto& q : w.snap()->outbox) out.emplace_back(q.text, q.reply);
    return out;
  }
  ChatPageWindow w;
};

// Each case starts from a fresh AgentPage, then runs setup, the keys, the outbox comparison and
// check, in that order. Keys pressed inside check come after the outbox was compared, so what they
// might send is not covered by the sent column.
TEST(ChatKeys, EnterAndEscapeByMode) {
  using Sent = std::vector<std::pair<std::string, std::optional<Quote>>>;
  const Quote quote{"studio", "the root"};
  const struct {
    const char* name;
    std::function<void(AgentPage&)> setup;
    std::vector<std::string_view> keys;
    Sent sent;
    std::function<void(AgentPage&)> check;
  } kCases[] = {
      {"Enter on blanks sends nothing",
       [](AgentPage& p) { set_text(p.w.page().composer, " \n\t "); }, {"enter"}, {},
       [](AgentPage& p) { EXPECT_EQ(text_of(p.w.page().composer), " \n\t "); }},
      {"Enter while a send runs keeps the text",
       [](AgentPage& p) {
         set_text(p.w.page().composer, "hello");
         // The composer holds text that could be sent, so the running send is the one reason left
         // for Enter to do nothing.
         p.w.publish([](tolka_social::SocialSnapshot& s) { s.sending = true; });
         p.w.tick();
       },
       {"enter"}, {}, [](AgentPage& p) { EXPECT_EQ(text_of(p.w.page().composer), "hello"); }},
      {"a quote with thread mode off is not sent",
       [&](AgentPage& p) {
         // The blanks around the word are dropped on sending, so the outbox holds "plain". The
         // quote is set but thread_mode is not, and the message goes out without it.
         set_text(p.w.page().composer, "  plain  ");
         p.w.page().reply_quote = quote;
       },
       {"enter"}, {{"plain", std::nullopt}},
       [](AgentPage& p) { EXPECT_FALSE(p.w.page().sent_from_thread); }},
      {"Enter in the reply thread sends the reply with its quote",
       [&](AgentPage& p) {
         // Both inputs hold text, so a send from the wrong one would show up as "kept" in the
         // outbox.
         set_text(p.w.page().composer, "kept");
         set_text(p.w.page().reply_input, "agreed");
         p.w.page().reply_target = 7;
         p.w.page().thread_mode = true;
         p.w.page().reply_quote = quote;
       },
       {"enter"}, {{"agreed", quote}},
       [&](AgentPage& p) {
         // Remembers which input the message came from. The tick that sees the send counted
         // empties that input and leaves the other alone.
         EXPECT_TRUE(p.w.page().sent_from_thread);
         p.w.tick();
         EXPECT_EQ(text_of(p.w.page().composer), "kept") << "the composer untouched";
         EXPECT_EQ(text_of(p.w.page().reply_input), "") << "the counted send empties it";
         EXPECT_EQ(p.w.page().reply_quote, quote) << "the root's quote again";
       }},
      {"Escape closes the reply thread, drops the quote, closes the thread, then redraws",
       [&](AgentPage& p) {
         p.w.page().reply_target = 7;
         p.w.page().thread_mode = true;
         p.w.page().reply_quote = quote;
       },
       {"escape"}, {},
       [&](AgentPage& p) {
         // The first Escape ends the target, thread mode and the quote together, while the
         // conversation itself stays open.
         EXPECT_FALSE(p.w.page().reply_target);
         EXPECT_FALSE(p.w.page().thread_mode);
         EXPECT_FALSE(p.w.page().reply_quote) << "closing the reply thread drops its quote";
         // The quote is set again because the first Escape took it. From here each Escape undoes
         // one thing: the quote, then the held thread, and the last finds nothing left to close.
         p.w.page().reply_quote = quote;
         input_event(p.w, "escape");
         EXPECT_FALSE(p.w.page().reply_quote);
         EXPECT_TRUE(p.w.page().thread_held);
         input_event(p.w, "escape");
         EXPECT_FALSE(p.w.page().thread_held);
         EXPECT_EQ(p.w.snap()->open, chat_rows::OpenThread(chat_rows::NoThread{}));
         input_event(p.w, "escape");
         EXPECT_FALSE(p.w.page().thread_held);
       }},
      {"rename mode: Escape leaves it and keeps the rest",
       [](AgentPage& p) {
         // Rename mode takes Escape before anything else does, so the held thread and the
         // composer's text survive it.
         p.w.page().rename_mode = true;
         set_text(p.w.page().composer, "kept");
       },
       {"escape"}, {},
       [](AgentPage& p) {
         EXPECT_FALSE(p.w.page().rename_mode);
         EXPECT_TRUE(p.w.page().thread_held);
         EXPECT_EQ(text_of(p.w.page().composer), "kept");
       }},
      {"rename mode: Enter on a contact no longer listed does nothing",
       [](AgentPage& p) {
         // AgentPage adds no contact with this id, so Enter has no row to rename. The composer's
         // text shows that Enter in rename mode does not fall through to sending.
         select(p.w, chat_rows::PersonThread{hex_id('e')});
         p.w.page().rename_mode = true;
         set_text(p.w.page().rename_input, "Eve");
         set_text(p.w.page().composer, "not sent");
       },
       {"enter"}, {},
       [](AgentPage& p) {
         EXPECT_TRUE(p.w.page().rename_mode) << "stays in rename mode";
         EXPECT_EQ(text_of(p.w.page().composer), "not sent");
       }},
      {"other keys are the inputs'", [](AgentPage& p) { set_text(p.w.page().composer, "x"); },
       {"a", "tab"}, {}, [](AgentPage& p) { EXPECT_TRUE(p.w.page().thread_held); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AgentPage p;
    c.setup(p);
    for (auto key : c.keys) input_event(p.w, key);
    EXPECT_EQ(p.sent(), c.sent);
    c.check(p);
  }
}

// Unlike the table above, this sends real keys through the window, so it also covers the way from
// the focused composer to the page's handler.
TEST(ChatKeys, EnterReachesThePageFromTheComposerAndShiftEnterBreaksTheLine) {
  AgentPage p;
  p.w.page().composer->focus.focus(p.w.w.window.window());
  // The redraw comes between focusing and typing, so the text and keys below meet a drawn page
  // with the composer focused.
  p.w.w.redraw();
  p.w.w.window.ime(typed("first"));
  p.w.key("shift-enter");
  p.w.w.window.ime(typed("second"));
  EXPECT_EQ(text_of(p.w.page().composer), "first\nsecond");
  EXPECT_TRUE(p.sent().empty());
  p.w.key("enter");
  // The message is in the outbox right after Enter, but the composer is emptied only by the tick
  // that follows.
  EXPECT_EQ(p.sent(), (std::vector<std::pair<std::string, std::optional<Quote>>>{
                          {"first\nsecond", std::nullopt}}));
  p.w.tick();
  EXPECT_EQ(text_of(p.w.page().composer), "") << "emptied once the chat counted the send";
}

// Changes the snapshot directly, without keys, to show that the pump step alone reacts to a higher
// sent count and to a thread whose agent or channel is no longer listed.
TEST(ChatPageStep, ACountedSendTakesTheRootsQuoteAndAGoneChannelOrAgentClosesTheThread) {
  AgentPage p;
  p.w.page().reply_target = 7;
  set_text(p.w.page().composer, "sent");
  // With this false, the counted send is taken as coming from the composer, so the composer is the
  // input that gets emptied.
  p.w.page().sent_from_thread = false;
  p.w.publish([](tolka_social::SocialSnapshot& s) { ++s.sent; });
  p.w.tick();
  EXPECT_EQ(text_of(p.w.page().composer), "");
  EXPECT_EQ(p.w.page().reply_quote, Quote::of("studio", "the root"));
  // The page remembers the count it has handled; otherwise the same send would empty the input
  // again on the next tick.
  EXPECT_EQ(p.w.page().sends_seen, p.w.snap()->sent);

  p.w.publish([](tolka_social::SocialSnapshot& s) { s.agents.clear(); });
  p.w.tick();
  EXPECT_FALSE(p.w.page().thread_held) << "its agent is gone";
  EXPECT_EQ(p.w.snap()->open, chat_rows::OpenThread(chat_rows::NoThread{}));

  p.w.publish([](tolka_social::SocialSnapshot& s) {
    // One default row, whose channel id is then set to the one the thread names.
    s.channel_rows = {{}};
    s.channel_rows[0].channel.id = "c1";
  });
  select(p.w, chat_rows::ChannelThread{"c1"});
  // A second pump step after the one in select(), to show that a listed channel is not closed
  // later either.
  p.w.tick();
  EXPECT_TRUE(p.w.page().thread_held) << "a listed channel stays open";
  p.w.publish([](tolka_social::SocialSnapshot& s) { s.channel_rows.clear(); });
  p.w.tick();
  EXPECT_FALSE(p.w.page().thread_held);
  EXPECT_EQ(p.w.snap()->open, chat_rows::OpenThread(chat_rows::NoThread{}));
}

TEST(ChatOpeners, AKeyTextANotificationAndLeavingThePage) {
  const struct {
    const char* key;
    chat_rows::OpenThread thread;
  } kCases[] = {
      {"#c1", chat_rows::ChannelThread{"c1"}},
      {"#", chat_rows::ChannelThread{""}},
      {"bbbb", chat_rows::PersonThread{"bbbb"}},
  };
  // A leading "#" makes the rest of the key a channel id, so "#c1" opens channel "c1" and "#"
  // alone opens one with an empty id. A key without it is taken whole as a person's id.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    ChatPageWindow w;
    w.w.view.update(
        [&](KorvoView& v, korvo_ui::Context& cx) { open_chat_by_key(v, c.key, cx); });
    EXPECT_EQ(w.snap()->open, c.thread);
    EXPECT_TRUE(w.w.view->pages.get<ChatWindow>().open);
    // Opening by key leaves notifications alone; the notification opener below does withdraw one.
    EXPECT_TRUE(w.notices->withdrawn.empty());
  }
  ChatPageWindow w;
  w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    open_chat_from_notification(v, cx, "#ops");
  });
  EXPECT_EQ(w.snap()->open, chat_rows::OpenThread(chat_rows::ChannelThread{"ops"}));
  // The withdrawn name is "tolka-" followed by the whole key, with its "#".
  EXPECT_EQ(w.notices->withdrawn, std::vector<std::string>{"tolka-#ops"});
  w.tick();

  // Leaving the page closes the thread this window holds.
  w.w.view.update([](KorvoView& v, korvo_ui::Context&) { close_transient_ui(v); });
  EXPECT_FALSE(w.w.view->pages.get<ChatWindow>().open);
  EXPECT_FALSE(w.page().thread_held);
  EXPECT_EQ(w.snap()->open, chat_rows::OpenThread(chat_rows::NoThread{}));
}

TEST(ChatPageList, TheOpenThreadsLinesAreListedWithTheirNames) {
  AgentPage p;
  // Adds a User line after the Assistant one from AgentPage, so that both kinds of name are drawn:
  // the agent's own name and "you".
  p.w.publish([](tolka_social::SocialSnapshot& s) {
    s.lines.push_back(item(8, ItemRole::User, "thanks"));
  });
  p.w.tick();
  // The element is named by the line's id, not by its position in the list.
  EXPECT_EQ(p.w.w.window.text("korvo-tolka-line-7"), "studio:the root");
  EXPECT_EQ(p.w.w.window.text("korvo-tolka-line-8"), "you:thanks");
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
