// korvo/gui/about/about_window.h — the "About korvo" window: the product mark, the client's
// version, the installed daemon's version (read on a worker; "dasko not found" until then and
// when none reads) and the credits, in the opening window's theme and the shared interface font.
// A new window for every request; Escape, Close Tab and Close Window close it. UI thread.
//   about::open(theme, settings, app);
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/window.h"

namespace korvo_ui {
class App;
class Context;
}  // namespace korvo_ui

namespace korvo::gui::about {

class AboutView {
 public:
  AboutView(korvo_ui::App& app, korvo_ui::Window& window, style::Theme theme,
            SharedSettings settings);

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);
  void set_daemon_version(std::optional<std::string> version) {
    daemon_version_ = std::move(version);
  }
  const std::optional<std::string>& daemon_version() const { return daemon_version_; }

 private:
  void close_window();

  korvo_ui::App& app_;
  korvo_ui::Window& window_;
  std::string version_;
  std::optional<std::string> daemon_version_;
  korvo_ui::FocusHandle focus_handle_;
  SharedSettings shared_settings_;
  style::Theme theme_;
};

void open(style::Theme theme, SharedSettings settings, korvo_ui::App& app);

}  // namespace korvo::gui::about
