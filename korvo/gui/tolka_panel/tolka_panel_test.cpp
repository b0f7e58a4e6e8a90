// korvo/gui/tolka_panel/tolka_panel_test.cpp — the contacts panel in a test window on the person
// side's real stores: what it shows with the switch off, the device ID and its copy, the channels
// and the new-channel form, the keys, and an idle refresh that draws nothing.
#include "korvo/gui/tolka_panel/tolka_panel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_panel/panel_texts.h"
#include "korvo/gui/tolka_social/poll_pass.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/settings.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_panel {
namespace {

using session_view::testing::eventually;
using session_view::testing::hex_id;
using session_view::testing::PersonFixture;
using namespace std::chrono_literals;

struct PanelWindow {
  PanelWindow() {
    escape = panel->escaped.add([this] { ++escapes; });
    t.set_root(panel);
    // The identity the panel asked for on its worker has arrived.
    EXPECT_TRUE(eventually([&] { return f.snap()->device_id.has_value(); }));
    refresh();
  }

  PanelPorts ports() {
    PanelPorts ports;
    ports.state = f.state;
    ports.person = [this] { return f.chat; };
    ports.theme = [this] { return theme; };
    ports.settings = [this]() -> const settings::Settings& { return settings; };
    ports.save_online = [this](bool online) { saved_online.push_back(online); };
    ports.write_clipboard = [this](const std::string& text) { clipboard.push_back(text); };
    ports.tooltip = [](std::string text) {
      return [text](korvo_ui::Window&) { return korvo_ui::text(text).id("test-tooltip"); };
    };
    ports.with_ui_font = [](korvo_ui::Element e, const settings::Settings& s) {
      return std::move(e).text_size(korvo_ui::px(s.ui_font_size));
    };
    return ports;
  }

  void publish(const std::function<void(tolka_social::SocialSnapshot&)>& change) {
    tolka_social::publish(*f.state, change);
    refresh();
  }
  // One refresh period; the frame it asked for is drawn.
  void refresh() {
    t.advance(kRefreshPeriod);
    t.draw();
  }
  std::string field_text(std::size_t index) { return panel->state().inputs[index]->shared_text->text(); }
  void set_field(std::size_t index, const std::string& text) {
    panel->state().inputs[index].update(
        [&](text_input::TextInput& input, korvo_ui::Context& cx) { input.set_text(text, cx); });
  }
  bool focused(std::size_t index) {
    return panel->state().inputs[index]->focus.is_focused(t.window());
  }
  bool panel_focused() { return panel->state().focus.is_focused(t.window()); }
  std::string status() { return t.text("korvo-tolka-status").value_or("(none)"); }
  // The channel rows as the stores hold them.
  void poll() {
    const tolka_social::PollSources sources{f.stores.contacts, f.stores.chats, f.stores.channels,
                                            [] { return nullptr; }};
    tolka_social::poll_once(*f.state, sources, f.state->clock(), false);
    refresh();
  }

  PersonFixture f;
  korvo_ui::TestWindow t{QSizeF(440, 1400)};
  settings::Settings settings;
  style::Theme theme = style::default_theme();
  std::vector<std::string> clipboard;
  std::vector<bool> saved_online;
  int escapes = 0;
  korvo_ui::Entity<TolkaPanel> panel = TolkaPanel::create(t.app(), ports());
  korvo_ui::Subscription escape;
};

// The ids and the texts of the last frame in the window's debug tree.
struct Dump {
  std::set<std::string> ids;
  std::vector<std::string> texts;
};
Dump dump_of(PanelWindow& w) {
  korvo_testing::TempDir dir;
  const auto path = dir.path() / "tree.jsonl";
  w.t.window().set_debug_tree_path(path.string());
  w.t.window().request_frame();
  w.t.draw();
  w.t.window().set_debug_tree_path("");
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  Dump d;
  const nlohmann::json frame = nlohmann::json::parse(last);
  for (const auto& e : frame.at("elements")) {
    if (e.contains("id")) d.ids.insert(e["id"].get<std::string>());
    if (e.contains("text") && !e["text"].get<std::string>().empty()) {
      d.texts.push_back(e["text"].get<std::string>());
    }
  }
  return d;
}

TEST(TolkaPanel, WithTheSwitchOffShowsOnlyTheHeaderSwitchHintStartErrorAndStatusLine) {
  PanelWindow w;
  w.publish([](auto& s) {
    s.online = false;
    s.start_error = "The chat could not start: no network";
    s.channel_rows.push_back({});
  });
  const Dump d = dump_of(w);
  EXPECT_EQ(d.texts, (std::vector<std::string>{std::string(kTitle), std::string(kIntroduction),
                                               std::string(kReachable), std::string(kTurnOnHint),
                                               "The chat could not start: no network"}));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-reachable"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-status"));
  EXPECT_FALSE(d.ids.contains("korvo-tolka-device-id"));
  EXPECT_FALSE(d.ids.contains("korvo-tolka-channels"));

  w.t.click("korvo-tolka-reachable");
  EXPECT_EQ(w.saved_online, std::vector<bool>{true}) << "saved through the window's saver";
  w.refresh();
  EXPECT_TRUE(w.f.snap()->online);
  EXPECT_TRUE(w.t.bounds("korvo-tolka-device-id").has_value());
  EXPECT_TRUE(w.t.bounds("korvo-tolka-channels").has_value());
}

TEST(TolkaPanel, ShowsTheDeviceIdShortenedAndCopiesItWhole) {
  PanelWindow w;
  const std::string id64 = "0123456789" + std::string(44, 'e') + "abcdefghij";
  const struct {
    std::optional<std::string> id;
    std::string shown;
  } kCases[] = {{id64, "0123456789…abcdefghij"},
                {std::string(20, 'd'), std::string(20, 'd')},
                {std::nullopt, "No identity yet"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    w.publish([&](auto& s) {
      s.online = true;
      s.device_id = c.id;
    });
    EXPECT_EQ(w.t.text("korvo-tolka-device-id"), c.shown);
  }
  w.publish([&](auto& s) { s.device_id = id64; });
  w.t.hover("korvo-tolka-device-id");
  w.t.advance(korvo_ui::kTooltipDelay + 50ms);
  w.t.draw();
  EXPECT_EQ(w.t.text("test-tooltip"), id64) << "the tooltip holds the whole ID";

  w.panel->state().outcome = "Name the channel.";
  w.t.click("korvo-tolka-copy-id");
  EXPECT_EQ(w.clipboard, std::vector<std::string>{id64});
  EXPECT_EQ(w.status(), "Copied your device ID.") << "replacing the error";
}

TEST(TolkaPanel, ChannelRowsNameTheirMembersAndTheFormTicksContacts) {
  PanelWindow w;
  chat_rows::ChannelRow alone, shared;
  alone.channel = {.id = "c1", .name = "solo", .owner = "", .members = {}, .created = 0};
  shared.channel = {.id = "c2", .name = "team", .owner = "", .members = {hex_id('b'), hex_id('c')},
                    .created = 0};
  w.publish([&](auto& s) {
    s.online = true;
    s.channel_rows = {alone, shared};
  });
  Dump d = dump_of(w);
  auto has_text = [&](const std::string& text) {
    return std::find(d.texts.begin(), d.texts.end(), text) != d.texts.end();
  };
  EXPECT_TRUE(has_text("#solo"));
  EXPECT_TRUE(has_text("just you"));
  EXPECT_TRUE(has_text("bbbbbbbb, cccccccc")) << "members that are no contacts";
  EXPECT_TRUE(d.ids.contains("korvo-tolka-leave-c2"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-channel-name"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-create-channel"));
  EXPECT_TRUE(std::none_of(d.ids.begin(), d.ids.end(), [](const std::string& id) {
    return id.starts_with("korvo-tolka-channel-member-");
  })) << "no contacts, no checkboxes";

  w.f.add_person(hex_id('b'), "Bea");
  w.poll();
  d = dump_of(w);
  EXPECT_TRUE(d.ids.contains("korvo-tolka-channel-member-" + hex_id('b')));
}

TEST(TolkaPanel, CreatingAChannelKeepsTheFieldsOnAnErrorAndEmptiesThemOnSuccess) {
  PanelWindow w;
  w.f.add_person(hex_id('b'), "Bea");
  w.publish([](auto& s) { s.online = true; });
  w.poll();
  w.set_field(TolkaPanel::kAddress, "some id");
  w.set_field(TolkaPanel::kName, "Some");
  w.set_field(TolkaPanel::kRename, "kept");
  w.set_field(TolkaPanel::kChannel, "  ##  ");
  w.t.click("korvo-tolka-channel-member-" + hex_id('b'));
  w.t.click("korvo-tolka-create-channel");
  w.refresh();
  EXPECT_EQ(w.status(), "Name the channel.");
  EXPECT_EQ(w.field_text(TolkaPanel::kChannel), "  ##  ");
  EXPECT_EQ(w.panel->state().members.size(), 1u);

  w.set_field(TolkaPanel::kChannel, "project-x");
  w.t.click("korvo-tolka-create-channel");
  w.t.draw();
  EXPECT_EQ(w.status(), "");
  EXPECT_EQ(w.field_text(TolkaPanel::kChannel), "project-x") << "cleared by the refresh only";
  w.refresh();
  for (std::size_t index : {TolkaPanel::kAddress, TolkaPanel::kName, TolkaPanel::kChannel}) {
    EXPECT_EQ(w.field_text(index), "") << index;
  }
  EXPECT_EQ(w.field_text(TolkaPanel::kRename), "kept");
  EXPECT_TRUE(w.panel->state().members.empty());
  const auto channels = w.f.stores.channels->list();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].members, std::vector<std::string>{hex_id('b')});

  w.poll();
  const std::string leave = "korvo-tolka-leave-" + channels[0].id;
  ASSERT_TRUE(w.t.bounds(leave).has_value());
  w.t.click(leave);
  EXPECT_TRUE(w.f.stores.channels->list().empty()) << "left at once";
  w.poll();
  EXPECT_FALSE(w.t.bounds(leave).has_value());
}

TEST(TolkaPanel, TabCyclesItsFieldsAndEscapeLeavesAFieldThenTellsTheWindow) {
  PanelWindow w;
  w.publish([](auto& s) { s.online = true; });
  w.panel->state().focus.focus(w.t.window());
  const struct {
    const char* key;
    std::size_t to;
  } kSteps[] = {{"tab", 0}, {"tab", 1}, {"tab", 3}, {"tab", 0}, {"shift-tab", 3}, {"shift-tab", 1}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.key);
    w.t.key(step.key);
    EXPECT_TRUE(w.focused(step.to)) << step.to;
  }
  w.panel->state().renaming = hex_id('b');
  w.t.key("tab");
  EXPECT_TRUE(w.focused(3));
  w.t.key("tab");
  EXPECT_TRUE(w.focused(TolkaPanel::kRename)) << "the rename field comes first";

  w.t.key("escape");
  EXPECT_TRUE(w.panel_focused());
  EXPECT_FALSE(w.panel->state().renaming.has_value()) << "Escape in the rename field ends it";
  EXPECT_EQ(w.escapes, 0);
  w.t.key("escape");
  EXPECT_EQ(w.escapes, 1);
}

TEST(TolkaPanel, IdleRefreshesWithTheSameSnapshotAndThemeAskForNoFrame) {
  PanelWindow w;
  w.publish([](auto& s) { s.online = true; });
  const int before = w.t.redraw_requests();
  for (int i = 0; i < 50; ++i) w.t.advance(kRefreshPeriod);
  EXPECT_EQ(w.t.redraw_requests(), before);
  w.theme.alert = style::Rgba{1, 0, 0, 1};
  w.t.advance(kRefreshPeriod);
  EXPECT_GT(w.t.redraw_requests(), before) << "a new theme is drawn";
  EXPECT_EQ(w.panel->theme_copy(), w.theme);
}

}  // namespace
}  // namespace korvo::gui::tolka_panel
