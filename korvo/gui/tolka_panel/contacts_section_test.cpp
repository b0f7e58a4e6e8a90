// korvo/gui/tolka_panel/contacts_section_test.cpp — the panel's CONTACTS section in a test window
// on the person side's real stores: requests and their answers, agent and person rows, "Copy
// command", the add-contact form, rename and the two-press removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/tolka_panel/contact_rows.h"
#include "korvo/gui/tolka_panel/panel_test_window.h"
#include "korvo/gui/tolka_panel/tolka_panel.h"
#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/node/identity.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_panel {
namespace {

using session_view::testing::eventually;
using session_view::testing::hex_id;
using testing::dump_of;
using testing::Dump;
using testing::PanelWindow;
using namespace std::chrono_literals;

// Compares whole texts, not parts of them, so the caller must give the string exactly as it is
// drawn.
bool has_text(const Dump& d, const std::string& text) {
  return std::find(d.texts.begin(), d.texts.end(), text) != d.texts.end();
}

// Reads the store and not the panel, so it tells what was really saved even while the rows still
// show an earlier poll.
std::string contact_name(PanelWindow& w, const std::string& id) {
  auto contact = w.f.stores.contacts->contact(id);
  return contact ? contact->name : "(gone)";
}

TEST(ContactsSection, RequestsShowTheirAskerAndAnswerWithAddOrConnectAndIgnore) {
  PanelWindow w;
  // The panel draws its contacts only while the snapshot is online, so this must come before any
  // look at the section.
  w.publish([](auto& s) { s.online = true; });
  EXPECT_TRUE(has_text(dump_of(w), std::string(kNoContacts)));

  const std::string person = "abcdef12" + std::string(56, '3');
  ASSERT_TRUE(w.f.stores.contacts->knock(person));
  // The knock reaches the store only; the poll carries it into the snapshot that the panel draws
  // from.
  w.poll();
  Dump d = dump_of(w);
  EXPECT_TRUE(has_text(d, "abcdef12… wants to talk to you"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-ignore-" + person));
  EXPECT_EQ(w.t.text("korvo-tolka-accept-" + person), "Add");
  EXPECT_FALSE(has_text(d, std::string(kNoContacts))) << "one request hides the hint";

  chat_rows::RequestRow agent;
  agent.id = hex_id('d');
  agent.label = "";
  agent.daemon = true;
  // This request goes straight into the snapshot and never into the store. Its empty label makes
  // the text start at the comma, and daemon turns the button into Connect.
  w.publish([&](auto& s) { s.request_rows.push_back(agent); });
  d = dump_of(w);
  EXPECT_TRUE(has_text(d, ", a tolka agent, wants to connect"));
  EXPECT_EQ(w.t.text("korvo-tolka-accept-" + hex_id('d')), "Connect");

  w.t.click("korvo-tolka-accept-" + person);
  // Accepting may finish after the click has returned, so wait for the store before polling; a
  // poll taken too early could miss the new contact.
  ASSERT_TRUE(eventually([&] { return w.f.stores.contacts->contact(person).has_value(); }));
  w.poll();
  EXPECT_TRUE(w.t.bounds("korvo-tolka-contact-" + person).has_value()) << "listed after a poll";
  EXPECT_FALSE(w.t.bounds("korvo-tolka-pairing-" + person).has_value());

  const std::string stranger = hex_id('e');
  ASSERT_TRUE(w.f.stores.contacts->knock(stranger));
  w.poll();
  w.t.click("korvo-tolka-ignore-" + stranger);
  // Ignoring is checked without a wait. The person was accepted and the agent's request was never
  // stored, so an empty list shows that the stranger's request is gone.
  EXPECT_TRUE(w.f.stores.contacts->requests().empty());
  w.poll();
  EXPECT_FALSE(w.t.bounds("korvo-tolka-pairing-" + stranger).has_value());
}

TEST(ContactsSection, AgentRowsShowReachAndARefusalOffersTheCommand) {
  PanelWindow w;
  // Read first because the expected command ends in it. The fixture has to start with a device id,
  // as the optional is dereferenced directly.
  const std::string own = *w.f.snap()->device_id;
  chat_rows::AgentRow refused, online;
  refused.id = hex_id('a');
  refused.name = "Builder";
  refused.reach = chat_rows::AgentReach::Stopped;
  // The note has to name npm run connect, or no copy button is drawn under the row. Having a note
  // at all also makes a stopped agent read "offline" instead of "not connected".
  refused.note = "Not allowed. On its machine run npm run connect";
  online.id = hex_id('c');
  online.name = "Helper";
  online.reach = chat_rows::AgentReach::Online;
  online.note = "Helper runs an older version";
  w.publish([&](auto& s) {
    s.online = true;
    s.agents = {refused, online};
  });
  const Dump d = dump_of(w);
  EXPECT_EQ(w.t.text("korvo-tolka-contact-" + hex_id('a') + "-presence"), "aaaaaaaa… offline");
  EXPECT_TRUE(has_text(d, *refused.note)) << "the note as a detail line";
  // A count of two would mean the row had drawn the note as well.
  EXPECT_EQ(std::count(d.texts.begin(), d.texts.end(), *online.note), 1)
      << "an online agent's note only in the status line";
  EXPECT_EQ(w.status(), *online.note);
  EXPECT_FALSE(d.ids.contains("korvo-tolka-copy-allow-" + hex_id('c')));

  w.t.click("korvo-tolka-copy-allow-" + hex_id('a'));
  EXPECT_EQ(w.clipboard, std::vector<std::string>{"npm run connect -- --device-id " + own});
  // The online agent is taken out first, so that its note cannot fill the status line in place of
  // the copy notice.
  w.publish([&](auto& s) { s.agents = {refused}; });
  EXPECT_EQ(w.status(), "Copied the command.");
}

TEST(ContactsSection, AnAllowedPersonsDotIsDrawnInTheOkColour) {
  PanelWindow w;
  w.f.add_person(hex_id('b'), "Bea");
  w.publish([](auto& s) { s.online = true; });
  // The poll has to come before the next publish: it brings Bea into the snapshot's contacts, and
  // index 0 would be out of range without her.
  w.poll();
  w.publish([](auto& s) {
    s.contacts[0].presence = static_cast<std::uint8_t>(tolka_social::Presence::Allowed);
  });
  w.t.advance(500ms);  // past the dot's colour easing
  w.t.draw();
  EXPECT_EQ(w.t.text("korvo-tolka-contact-" + hex_id('b') + "-presence"), "bbbbbbbb… online");
  const auto dot = w.t.bounds("korvo-tolka-dot-" + hex_id('b'));
  ASSERT_TRUE(dot.has_value());
  const QImage image = w.t.render_image();
  // The centre lies away from the dot's blended edge. The bounds serve directly as pixel
  // coordinates, which holds as long as the image is drawn at a scale of one.
  const QColor pixel = image.pixelColor(dot->center().toPoint());
  const style::Rgba ok = w.theme.ok;
  // Channels are compared as fractions of one; 0.03 is between seven and eight steps of 255, which
  // leaves room for rounding.
  EXPECT_NEAR(pixel.redF(), ok.r, 0.03);
  EXPECT_NEAR(pixel.greenF(), ok.g, 0.03);
  EXPECT_NEAR(pixel.blueF(), ok.b, 0.03);
}

TEST(ContactsSection, AddingTakesEnterInTheNameFieldAndKeepsTheFieldsOnARefusal) {
  PanelWindow w;
  korvo_testing::TempDir homes;
  // Two separate homes give two different ids, one to stand for this device and one for the
  // contact to add.
  const auto own = korvo_client::tolka::node::device_id(homes.path() / "own");
  const auto bea = korvo_client::tolka::node::device_id(homes.path() / "bea");
  ASSERT_TRUE(own && bea);
  w.publish([&](auto& s) {
    s.online = true;
    // The panel must know this id as its own, or typing it below would not be refused as adding
    // oneself.
    s.device_id = *own;
  });
  w.set_field(TolkaPanel::kAddress, *own);
  w.set_field(TolkaPanel::kName, "Me");
  w.t.click("korvo-tolka-add-contact");
  EXPECT_EQ(w.status(), "That is this device's own ID.");
  EXPECT_EQ(w.field_text(TolkaPanel::kAddress), *own) << "a refusal keeps the fields";
  EXPECT_EQ(w.field_text(TolkaPanel::kName), "Me");

  w.set_field(TolkaPanel::kAddress, *bea);
  w.set_field(TolkaPanel::kName, "Bea");
  // The key goes to whatever has the focus, so the name field must hold it before Enter is sent.
  w.panel->focus_input(w.t.window(), TolkaPanel::kName);
  w.t.key("enter");
  w.t.draw();
  EXPECT_EQ(w.status(), "") << "the worker started";
  ASSERT_TRUE(eventually([&] { return w.f.stores.contacts->contact(*bea).has_value(); }))
      << "added though out of reach";
  // A second wait, because the contact can be in the store before the panel has taken up the
  // result. The refresh inside the loop gives the panel a chance to do so on each try.
  ASSERT_TRUE(eventually([&] {
    w.refresh();
    return w.field_text(TolkaPanel::kAddress).empty();
  })) << "emptied once saved";
  EXPECT_EQ(w.field_text(TolkaPanel::kName), "");
  w.poll();
  EXPECT_EQ(w.t.text("korvo-tolka-contact-" + *bea + "-name"), "Bea");
}

TEST(ContactsSection, RenameMovesBetweenRowsAndSavesOnEnterOrKeepsTheNameOnCancel) {
  PanelWindow w;
  w.f.add_person(hex_id('b'), "Bea");
  w.f.add_person(hex_id('c'), "Cem");
  w.publish([](auto& s) { s.online = true; });
  w.poll();
  const std::string b = hex_id('b'), c = hex_id('c');

  // Starting a rename does three things checked here: it fills the field with the current name,
  // focuses it and swaps the row's name for the field.
  w.t.click("korvo-tolka-rename-" + b + "-start");
  EXPECT_EQ(w.field_text(TolkaPanel::kRename), "Bea");
  EXPECT_TRUE(w.focused(TolkaPanel::kRename));
  EXPECT_TRUE(w.t.bounds("korvo-tolka-rename-" + b).has_value());
  w.set_field(TolkaPanel::kRename, "Beatrix");
  // All rows share the one kRename field, so moving to the second row replaces the unsaved
  // "Beatrix" with "Cem".
  w.t.click("korvo-tolka-rename-" + c + "-start");
  EXPECT_EQ(contact_name(w, b), "Bea") << "moving rename mode saves nothing";
  EXPECT_FALSE(w.t.bounds("korvo-tolka-rename-" + b).has_value());
  EXPECT_EQ(w.field_text(TolkaPanel::kRename), "Cem");

  w.set_field(TolkaPanel::kRename, "Cemal");
  w.t.click("korvo-tolka-rename-cancel-" + c);
  EXPECT_EQ(contact_name(w, c), "Cem");
  EXPECT_FALSE(w.panel->state().renaming.has_value());

  w.t.click("korvo-tolka-rename-" + c + "-start");
  w.set_field(TolkaPanel::kRename, "Cemal");
  // No focus call is needed here, since starting the rename has already put the focus in the
  // field.
  w.t.key("enter");
  EXPECT_EQ(contact_name(w, c), "Cemal");
  // The store has the new name already; the row takes its name from the snapshot and so needs the
  // poll.
  w.poll();
  EXPECT_EQ(w.t.text("korvo-tolka-contact-" + c + "-name"), "Cemal");
}

TEST(ContactsSection, RemovalTakesTwoPressesOnTheSameRow) {
  PanelWindow w;
  w.f.add_person(hex_id('b'), "Bea");
  w.f.add_person(hex_id('c'), "Cem");
  w.publish([](auto& s) { s.online = true; });
  w.poll();
  const std::string remove_b = "korvo-tolka-remove-contact-" + hex_id('b');
  const std::string remove_c = "korvo-tolka-remove-contact-" + hex_id('c');

  // The presses run b, c, b, b. The first arms b, the second moves the arming to c, the third
  // brings it back to b, and only the fourth repeats the row before it and removes.
  w.t.click(remove_b);
  EXPECT_EQ(w.t.text(remove_b), "Confirm");
  EXPECT_EQ(contact_name(w, hex_id('b')), "Bea") << "the first press only arms";
  w.t.click(remove_c);
  EXPECT_EQ(w.t.text(remove_b), "Remove") << "the arming moved";
  w.t.click(remove_b);
  EXPECT_EQ(contact_name(w, hex_id('b')), "Bea");
  w.t.click(remove_b);
  EXPECT_EQ(contact_name(w, hex_id('b')), "(gone)");
  EXPECT_TRUE(w.t.bounds(remove_b).has_value()) << "a person goes at the next poll round";
  w.poll();
  EXPECT_FALSE(w.t.bounds(remove_b).has_value());
  EXPECT_EQ(contact_name(w, hex_id('c')), "Cem");
}

TEST(ContactsSection, AnAgentsSecondRemovePressForgetsItAtOnceAndEmptiesTheError) {
  PanelWindow w;
  const std::string agent_id = hex_id('a');
  // The agent has to be in the store as well as in the snapshot, since the second press is checked
  // against both.
  w.f.stores.contacts->pair(agent_id, "Builder", std::nullopt);
  ASSERT_TRUE(w.f.stores.contacts->accept(agent_id).has_value());
  ASSERT_TRUE(w.f.stores.contacts->knows(agent_id));
  ASSERT_TRUE(w.f.stores.offline);
  // One queued message gives the removal something to clear; without it the empty outbox below
  // would prove nothing.
  ASSERT_TRUE(w.f.stores.offline->queue_replying(agent_id, "c1", "later", "r1", std::nullopt));
  // The reach stays at its default because the remove button does not depend on it.
  chat_rows::AgentRow agent;
  agent.id = agent_id;
  agent.name = "Builder";
  w.publish([&](auto& s) {
    s.online = true;
    s.agents = {agent};
  });
  const std::string remove = "korvo-tolka-remove-contact-" + agent_id;
  w.t.click(remove);
  EXPECT_TRUE(w.f.stores.contacts->knows(agent_id));
  // Set by hand so that the second press has an old error to empty; otherwise the last check could
  // pass without any clearing.
  w.panel->state().outcome = "That is this device's own ID.";
  w.t.click(remove);
  EXPECT_FALSE(w.f.stores.contacts->knows(agent_id));
  EXPECT_TRUE(w.f.stores.offline->outbox(agent_id).empty()) << "its offline record goes too";
  EXPECT_TRUE(w.f.snap()->agents.empty()) << "dropped from the state at once";
  w.refresh();
  EXPECT_FALSE(w.t.bounds(remove).has_value());
  EXPECT_EQ(w.status(), "");
}

}  // namespace
}  // namespace korvo::gui::tolka_panel
