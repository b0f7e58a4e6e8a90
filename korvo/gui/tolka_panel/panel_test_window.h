// korvo/gui/tolka_panel/panel_test_window.h — the contacts panel in a test window on the person
// side's real stores, with the window's ports recorded, and a dump of a frame's ids and texts.
//   PanelWindow w;
//   w.publish([](auto& s) { s.online = true; });
//   Dump d = dump_of(w);
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_panel/tolka_panel.h"
#include "korvo/gui/tolka_social/poll_pass.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/settings.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_panel::testing {

using session_view::testing::eventually;
using session_view::testing::PersonFixture;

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
inline Dump dump_of(PanelWindow& w) {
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

}  // namespace korvo::gui::tolka_panel::testing
