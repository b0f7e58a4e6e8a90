// korvo/gui/menubar/recording_tray.h — a tray for tests: it records the items it was asked to
// create, show and remove, keeps the menu the live item opens, and clicks the item on request.
//   auto tray = std::make_shared<RecordingTray>();
//   StatusItemHost host(tray);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/menubar/status_item.h"

namespace korvo::gui::menubar::testing {

struct TrayLog {
  std::vector<std::string> events;  // "create", "show", "remove"
  QMenu* menu = nullptr;            // the menu the live item opens
  std::function<void()> click;      // the live item's click
  QIcon icon;                       // the live item's last icon
  bool available = true;
};

class RecordingTrayIcon final : public TrayIcon {
 public:
  explicit RecordingTrayIcon(TrayLog& log) : log_(log) {}
  ~RecordingTrayIcon() override {
    log_.events.push_back("remove");
    log_.menu = nullptr;
    log_.click = nullptr;
  }
  void set_menu(QMenu* menu) override { log_.menu = menu; }
  void set_icon(const QIcon& icon) override { log_.icon = icon; }
  void show() override { log_.events.push_back("show"); }

 private:
  TrayLog& log_;
};

class RecordingTray final : public Tray {
 public:
  bool available() override { return log.available; }
  std::unique_ptr<TrayIcon> create(std::function<void()> on_click) override {
    log.events.push_back("create");
    log.click = std::move(on_click);
    return std::make_unique<RecordingTrayIcon>(log);
  }
  TrayLog log;
};

// The texts of the menu's items in order; a separator is "-".
inline std::vector<std::string> menu_texts(const QMenu* menu) {
  std::vector<std::string> out;
  if (menu == nullptr) return out;
  for (const QAction* a : menu->actions()) {
    out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  }
  return out;
}

}  // namespace korvo::gui::menubar::testing
