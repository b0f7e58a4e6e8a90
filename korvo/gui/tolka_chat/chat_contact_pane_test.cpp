// The contact pane from hand-built snapshots: shared channels and their clicks, the presence
// line, the removal label while armed, the rename field in place of the name.
#include "korvo/gui/tolka_chat/chat_contact_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

// Each string in members is compared with the open contact's id, so a row counts as shared when
// the list holds "p1", the id ContactWindow gives its contact.
chat_rows::ChannelRow channel(std::string id, std::string name, std::vector<std::string> members) {
  chat_rows::ChannelRow row;
  row.channel.id = std::move(id);
  row.channel.name = std::move(name);
  row.channel.members = std::move(members);
  return row;
}

// Draws the pane from its own fields. The render callback reads them afresh on each draw, so a
// test changes a field and then asks text() or has(), which draw before they look.
struct ContactWindow {
  ContactWindow() {
    contact.contact.id = "p1";
    contact.contact.name = "Bea";
    // The callback holds this, so the window has to stay where it was built: a copy or a move
    // would leave the callback reading the old object.
    t.set_root_render([this](korvo_ui::Window&) {
      ContactPaneInputs in;
      in.snapshot = &snapshot;
      in.contact = &contact;
      in.armed = armed;
      if (renaming) in.rename_field = korvo_ui::div().id("field").h(korvo_ui::px(20));
      return korvo_ui::div()
          .w(korvo_ui::px(340))
          .h(korvo_ui::px(600))
          .child(render_contact_pane(std::move(in), PaneLook{theme, 13}, actions));
    });
  }
  std::string text(std::string_view id) {
    t.draw();
    return t.text(id).value_or("<none>");
  }
  bool has(std::string_view id) {
    t.draw();
    return t.bounds(id).has_value();
  }

  style::Theme theme = style::default_theme();
  korvo_ui::TestWindow t{QSizeF(340, 600)};
  ChatSocial snapshot;
  chat_rows::ContactRow contact;
  ContactPaneActions actions;
  bool armed = false;
  bool renaming = false;
};

TEST(ContactPane, ChannelsItSharesWithTheUser) {
  ContactWindow w;
  // The one channel lists only p2, so it must count as 0 and bring up the note, though the
  // snapshot isn't empty.
  w.snapshot.channel_rows = {channel("c0", "other", {"p2"})};
  EXPECT_EQ(w.text("korvo-tolka-contact-channels"), "CHANNELS · 0");
  EXPECT_EQ(w.text("korvo-tolka-contact-no-channel"), "Not in a channel with you.");

  // Two of the three list p1, and c2 lists it second, so a match must not depend on the member's
  // position.
  w.snapshot.channel_rows = {channel("c1", "ops", {"p1"}), channel("c0", "other", {"p2"}),
                             channel("c2", "dev", {"p2", "p1"})};
  std::vector<std::string> opened;
  // Set before the text() calls below, whose draws hand the handler to the pane ahead of the
  // click.
  w.actions.open_channel = [&](const std::string& id) { opened.push_back(id); };
  EXPECT_EQ(w.text("korvo-tolka-contact-channels"), "CHANNELS · 2");
  EXPECT_FALSE(w.has("korvo-tolka-contact-no-channel"));
  EXPECT_EQ(w.text("korvo-tolka-contact-channel-c1"), "#ops");
  EXPECT_EQ(w.text("korvo-tolka-contact-channel-c2"), "#dev");
  EXPECT_FALSE(w.has("korvo-tolka-contact-channel-c0"));
  w.t.click("korvo-tolka-contact-channel-c2");
  EXPECT_EQ(opened, std::vector<std::string>{"c2"});
}

TEST(ContactPane, PresenceRenameAndRemoval) {
  const struct {
    std::uint8_t presence;
    std::string line;
  } kPresence[] = {{0, "<none>"}, {1, "online"}, {2, "has not added you yet"}, {3, "offline"}};
  ContactWindow w;
  for (const auto& c : kPresence) {
    w.contact.presence = c.presence;
    EXPECT_EQ(w.text("korvo-tolka-contact-presence"), c.line) << int(c.presence);
  }
  // The four characters are drawn as "p1" and "p2". The text of an element joins that of its
  // children, so the label and both halves read as one word.
  w.contact.contact.id = "p1p2";
  EXPECT_EQ(w.text("korvo-tolka-contact-device"), "DEVICEp1p2") << "in two halves";
  w.contact.contact.id = "p1";
  EXPECT_EQ(w.text("korvo-tolka-contact-name"), "Bea");
  std::vector<std::string> renamed;
  w.actions.start_rename = [&](const std::string& name) { renamed.push_back(name); };
  w.t.click("korvo-tolka-contact-rename");
  EXPECT_EQ(renamed, std::vector<std::string>{"Bea"}) << "the shown name goes to the input";

  w.renaming = true;
  EXPECT_TRUE(w.has("field"));
  EXPECT_FALSE(w.has("korvo-tolka-contact-name"));
  EXPECT_FALSE(w.has("korvo-tolka-contact-rename"));
  EXPECT_EQ(w.text("korvo-tolka-contact-rename-save"), "Save");

  EXPECT_EQ(w.text("korvo-tolka-contact-remove"), "Remove contact");
  // The id stays the same while armed and only the label changes, so a second click lands on the
  // same button.
  w.armed = true;
  EXPECT_EQ(w.text("korvo-tolka-contact-remove"), "Confirm: remove contact");
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
