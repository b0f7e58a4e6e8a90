#include "korvo/gui/home/home_window_test_support.h"

#include <utility>

#include <fmt/format.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/home_neighbours.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

korvo_client::agents::AgentConfig home_agent(std::string kind, std::string label,
                                             std::vector<std::string> models) {
  korvo_client::agents::AgentConfig c;
  c.kind = std::move(kind);
  c.label = std::move(label);
  for (auto& m : models) {
    korvo_client::agents::ModelChoice choice;
    choice.label = m;
    choice.model = m;
    c.models.push_back(std::move(choice));
  }
  return c;
}

void open_home_with(KorvoView& v, std::vector<korvo_client::agents::AgentConfig> configs) {
  HomeState& home = v.pages.get<HomeState>();
  home.open = home.active = true;
  home.agent_choices.cache["local"] = configs;
  home.agent_choices.configs = std::move(configs);
  home.agent_choices.configs_key = "local";
  home.signature.clear();
  home::refresh_home_choices(v);
}

void set_home_prompt(KorvoView& v, std::string_view text) {
  v.pages.get<home::HomeWindow>().home_prompt.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
}

HomeWindow::HomeWindow()
    : home_env({{"HOME", home_dir.path().string()}}), w(f, QSizeF(1200, 800)) {}

HomeWindow::~HomeWindow() = default;

HomePage::HomePage(std::vector<korvo_client::agents::AgentConfig> configs,
                   std::vector<korvo_client::ShellWorkspace> workspaces, QSizeF size)
    : home_env({{"HOME", home_dir.path().string()}}), w(f, size) {
  KorvoView& v = *w.view;
  v.daemon_missing = false;
  v.screen.emplace();
  v.screen->workspaces = std::move(workspaces);
  HomeState& home = v.pages.get<HomeState>();
  home.open = home.active = true;
  home.agent_choices.cache["local"] = configs;
  home.agent_choices.configs = std::move(configs);
  home.agent_choices.configs_key = "local";
  w.redraw();
}

HomePage::~HomePage() = default;

void HomePage::press(const korvo_ui::KeyDownEvent& e, bool redraw) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    if (home::home_key_down(v, e, cx, *home_neighbours(v, cx))) cx.notify();
  });
  if (redraw) w.redraw();
}

void HomePage::click(std::string_view id) {
  w.window.click(id);
  w.redraw();
}

HomeState& HomePage::home() { return w.view->pages.get<HomeState>(); }

bool HomePage::shown(const std::string& id) { return w.window.bounds(id).has_value(); }

ServedWindow::ServedWindow(std::string_view replies)
    : home_env({{"HOME", home_dir.path().string()}}), w(serving(f, replies), QSizeF(1200, 800)) {
  attached = f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; });
}

ServedWindow::~ServedWindow() = default;

ShellFixture& ServedWindow::serving(AttachFixture& f, std::string_view replies) {
  f.script(fmt::format(
      R"({{"steps": [{{"frame": {{}}}}], "api": {{"default": {{"result": {{}}}}, "replies": {}}}}})",
      replies));
  f.start_server("default");
  return f.shell();
}

std::vector<std::string> ServedWindow::methods() const {
  std::vector<std::string> out;
  for (const std::string& line : f.log_lines_containing("\"method\":\"")) {
    const auto at = line.find("\"method\":\"") + 10;
    out.push_back(line.substr(at, line.find('"', at) - at));
  }
  return out;
}

bool ServedWindow::sent() {
  return f.tick_until(w.view, [](const KorvoView& v) { return !v.pages.get<HomeState>().sending; });
}

}  // namespace korvo::gui::testing
