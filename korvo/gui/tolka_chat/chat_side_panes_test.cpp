// The side panes in a main window whose Chat port is the person side on test stores: the
// contact's rename by the pencil, Enter, Save and Escape; its two-click removal from the stores;
// the close chips; another thread clears what the panes kept.
#include "korvo/gui/tolka_chat/chat_side_panes.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_keys.h"
#include "korvo/gui/tolka_chat/chat_port_test_support.h"
#include "korvo/gui/tolka_chat/chat_window.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tolka_chat {
namespace {

using session_view::testing::hex_id;
using testing::ChatPageWindow;

const std::string kBea = hex_id('b');
const std::string kCal = hex_id('c');

std::string input_text(const ChatInput& input) { return input->shared_text->text(); }

// Bea's thread with its contact pane open; the snapshot lists the stores' contacts.
struct ContactPage {
  // The order matters: the people go into the stores first, then the thread opens, then the
  // snapshot lists them. The toggle is clicked last, as the pane needs Bea's row in the snapshot
  // to show.
  ContactPage() {
    w.port->f.add_person(kBea, "Bea");
    w.port->f.add_person(kCal, "Cal");
    w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      select_thread(v, chat_rows::PersonThread{kBea}, cx);
    });
    republish();
    w.w.window.click("korvo-tolka-about-toggle");
    w.tick();
  }
  // The next poll round: the contacts as the stores hold them.
  void republish() {
    // A change in the stores does not reach the snapshot until this runs, so a test that removes a
    // contact calls it before looking for the pane to vanish.
    const auto people = w.port->f.stores.contacts->contacts();
    w.publish([&](tolka_social::SocialSnapshot& s) {
      s.contacts.clear();
      for (const auto& c : people) s.contacts.push_back({c, 0, 0});
    });
    w.tick();
  }
  std::string text(std::string_view id) { return w.w.window.text(id).value_or("<none>"); }
  bool has(std::string_view id) { return w.w.window.bounds(id).has_value(); }
  std::string stored_name(const std::string& id) {
    const auto c = w.port->f.stores.contacts->contact(id);
    return c ? c->name : "<gone>";
  }
  // The tick after the click lets the next check see the frame drawn from what the handler
  // changed.
  void click(std::string_view id) {
    w.w.window.click(id);
    w.tick();
  }
  // Replaces the whole text of the input directly, without going through focus, keys or the input
  // method.
  void type(const std::string& text) {
    w.page().rename_input.update(
        [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
  }

  ChatPageWindow w;
};

TEST(ChatContactPane, RenameByPencilEnterSaveAndEscape) {
  // The typed text is cleaned before it is stored: "  Ann  Lee " loses its outer blanks and its
  // inner double blank becomes one. Three blanks leave nothing, so "Bea" stays, yet rename mode
  // still ends.
  const struct {
    const char* name;
    std::string typed;
    std::string_view finish;  // a key, or "save" for the button
    std::string stored;
  } kCases[] = {
      {"Enter stores the trimmed name", "  Ann  Lee ", "enter", "Ann Lee"},
      {"Save with blanks keeps the name", "   ", "save", "Bea"},
      {"Save stores it", "Bee", "save", "Bee"},
      {"Escape keeps everything", "Zed", "escape", "Bea"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new page for each case, so that a name stored by one case is not the starting name of the
    // next.
    ContactPage p;
    ASSERT_TRUE(p.has("korvo-tolka-contact-scroll"));
    p.click("korvo-tolka-contact-rename");
    ASSERT_TRUE(p.w.page().rename_mode);
    EXPECT_EQ(input_text(p.w.page().rename_input), "Bea") << "the shown name in the input";
    EXPECT_TRUE(p.w.page().rename_input->focus.is_focused(p.w.w.view->window));
    EXPECT_TRUE(p.has("korvo-tolka-contact-rename-save"));
    EXPECT_FALSE(p.has("korvo-tolka-contact-rename"));
    p.type(c.typed);
    if (c.finish == "save") {
      p.click("korvo-tolka-contact-rename-save");
    } else {
      // Enter and Escape are handed straight to the page's input handler; the next test sends
      // Enter through the window instead.
      p.w.w.view.update(
          [&](KorvoView& v, korvo_ui::Context& cx) { on_input_event(v, c.finish, cx); });
      p.w.tick();
    }
    EXPECT_FALSE(p.w.page().rename_mode) << "rename mode ends";
    EXPECT_EQ(p.stored_name(kBea), c.stored);
    EXPECT_TRUE(p.w.page().info_pane_open) << "the pane stays";
  }
}

// The pencil leaves the caret after the name: typing goes on from there.
TEST(ChatContactPane, TheFocusedRenameInputTakesTypingAndEnter) {
  ContactPage p;
  p.click("korvo-tolka-contact-rename");
  korvo_ui::ImeEvent typed;
  // The leading blank shows where the caret stands: after the name the text becomes "Bea Lu",
  // while a caret at the start would give " LuBea".
  typed.commit = " Lu";
  p.w.w.window.ime(typed);
  EXPECT_EQ(input_text(p.w.page().rename_input), "Bea Lu");
  p.w.key("enter");
  EXPECT_EQ(p.stored_name(kBea), "Bea Lu");
  EXPECT_FALSE(p.w.page().rename_mode);
}

TEST(ChatContactPane, TwoClicksRemoveTheContactAndItsOutbox) {
  ContactPage p;
  auto& offline = *p.w.port->f.stores.offline;
  // Queues a message for Bea while she is still a contact, so that the empty outbox checked after
  // the removal proves something.
  ASSERT_TRUE(offline.queue_replying(kBea, "", "later", "r1", std::nullopt));
  p.click("korvo-tolka-contact-remove");
  EXPECT_EQ(p.text("korvo-tolka-contact-remove"), "Confirm: remove contact");
  EXPECT_EQ(p.stored_name(kBea), "Bea") << "the first click only arms";

  // Another contact armed elsewhere: this pane's click moves the arming here.
  p.w.page().pending_removal = kCal;
  // The record was changed directly and not by a click, so a tick is needed before the button's
  // label is read again.
  p.w.tick();
  EXPECT_EQ(p.text("korvo-tolka-contact-remove"), "Remove contact");
  // With Cal armed, this click counts as a first click for Bea: it replaces the armed id and
  // removes nobody.
  p.click("korvo-tolka-contact-remove");
  EXPECT_EQ(p.w.page().pending_removal, kBea);
  EXPECT_EQ(p.stored_name(kCal), "Cal");

  p.click("korvo-tolka-contact-remove");
  EXPECT_EQ(p.stored_name(kBea), "<gone>");
  EXPECT_TRUE(offline.outbox(kBea).empty()) << "its outbox forgotten";
  EXPECT_FALSE(p.w.page().pending_removal);
  // The stores lost Bea at the second click, but the snapshot still lists her until this publishes
  // the contacts again; only then does the pane find no row and disappear.
  p.republish();
  EXPECT_FALSE(p.has("korvo-tolka-contact-scroll")) << "the pane goes with the next snapshot";
  EXPECT_FALSE(p.has("korvo-tolka-about-toggle"));
  EXPECT_EQ(p.stored_name(kCal), "Cal");
}

TEST(ChatContactPane, ASharedChannelsRowOpensThatChannel) {
  ContactPage p;
  p.w.publish([](tolka_social::SocialSnapshot& s) {
    // Both channels carry Bea in their lists, alone in "c1" and beside Cal in "c2", so the heading
    // counts 2.
    s.channel_rows = {{}, {}};
    s.channel_rows[0].channel = {"c1", "ops", kCal, {kBea}, 0};
    s.channel_rows[1].channel = {"c2", "dev", kCal, {kCal, kBea}, 0};
  });
  p.w.tick();
  EXPECT_EQ(p.text("korvo-tolka-contact-channels"), "CHANNELS · 2");
  p.click("korvo-tolka-contact-channel-c2");
  // Checks the chat's own snapshot, so the click must have changed the open thread and not just
  // this window's record.
  EXPECT_EQ(p.w.snap()->open, chat_rows::OpenThread(chat_rows::ChannelThread{"c2"}));
  EXPECT_FALSE(p.w.page().info_pane_open) << "the new thread starts with its panes closed";
}

TEST(ChatContactPane, TheCloseChipAndAnotherThreadClearWhatThePaneKept) {
  ContactPage p;
  // Arms the removal and starts a rename together, so that one close has both to clear.
  p.click("korvo-tolka-contact-remove");
  p.click("korvo-tolka-contact-rename");
  p.click("korvo-tolka-contact-close");
  EXPECT_FALSE(p.w.page().info_pane_open);
  EXPECT_FALSE(p.w.page().pending_removal) << "disarmed";
  EXPECT_FALSE(p.w.page().rename_mode);
  EXPECT_FALSE(p.has("korvo-tolka-contact-scroll"));

  // Sets up the same leftovers once more, this time to be cleared by opening another thread
  // instead of by the close chip.
  p.click("korvo-tolka-about-toggle");
  p.click("korvo-tolka-contact-remove");
  p.click("korvo-tolka-contact-rename");
  // Set directly, since a contact's pane has no instructions to expand; switching threads must
  // empty this set as well.
  p.w.page().expanded_instructions = {"a1"};
  p.w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    select_thread(v, chat_rows::PersonThread{kCal}, cx);
  });
  EXPECT_FALSE(p.w.page().rename_mode);
  EXPECT_FALSE(p.w.page().pending_removal);
  EXPECT_TRUE(p.w.page().expanded_instructions.empty());
}

TEST(ChatAgentPanes, TheChipsOpenThemAndTheirCloseChipsShutThem) {
  ChatPageWindow w;
  w.publish([](tolka_social::SocialSnapshot& s) {
    chat_rows::AgentRow row;
    row.id = "d1";
    row.name = "studio";
    row.reach = chat_rows::AgentReach::Online;
    // Both `about` and `work` must hold a value, even a default one, because each pane gives no
    // element without its own.
    row.about.emplace();
    row.about->version = "0.1";
    row.work.emplace();
    s.agents = {row};
  });
  w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    // "d1" matches the id of the row published above, which is how the open thread finds its
    // agent.
    select_thread(v, chat_rows::AgentThread{"d1", "a1"}, cx);
  });
  w.tick();
  w.w.window.click("korvo-tolka-about-toggle");
  w.tick();
  EXPECT_EQ(w.w.window.text("korvo-tolka-about-version").value_or(""), "tolka 0.1");
  // Set by hand so that the close click has a pending agent to clear.
  w.page().pending_agent = "a9";
  w.w.window.click("korvo-tolka-about-close");
  w.tick();
  EXPECT_FALSE(w.page().info_pane_open);
  EXPECT_FALSE(w.page().pending_agent) << "the channel pane's pending agent goes too";
  EXPECT_FALSE(w.w.window.bounds("korvo-tolka-about-scroll"));

  w.w.window.click("korvo-tolka-work-toggle");
  w.tick();
  // The default work record lists nothing, so the pane opens with a count of 0 instead of staying
  // away.
  EXPECT_EQ(w.w.window.text("korvo-tolka-work-open").value_or(""), "OPEN · 0");
  w.w.window.click("korvo-tolka-work-close");
  w.tick();
  EXPECT_FALSE(w.page().work_pane_open);
  EXPECT_FALSE(w.w.window.bounds("korvo-tolka-work-scroll"));
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
