// korvo/gui/browser_web/web_views_probe.h — what the browser tabs' real web-view checks share: the
// page server's address and the run's configuration folder from main(), xdotool input, a tab's
// event log, and the fixture that builds and loads a tab's view in a shown host. Compiled once
// (web_views_probe.cpp, which also holds the probe's main()).
//   TabWebView& web = open(tab, "events.html", nullptr, &log);
//   ASSERT_TRUE(click_at(web.view()->mapToGlobal(QPoint(50, 50))));
#pragma once

#include <gtest/gtest.h>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo_ui/app.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser_web::testing {

// Generous: a loaded CI machine starts a web engine slowly.
inline constexpr int kWaitMs = 60000;

// The address of `path` on the page server.
std::string page(std::string_view path);
// The client's configuration folder for the whole run: the person's profile, made once per
// process, keeps its storage there.
const std::filesystem::path& config_dir();

bool xdotool(const QStringList& args);
bool click_at(QPoint global);
// The program's output; the event loop runs meanwhile.
QString run_and_read(const QString& program, const QStringList& args);

// The tab's events so far, drained from its queue into one list.
struct EventLog {
  std::vector<browser::TabEvent> seen;
  void drain(browser::BrowserTab& tab);
  bool has(const browser::TabEvent& e) const;
};

class WebViews : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A view's settings under `parent`: the run's configuration, downloads into downloads_, every
  // download accepted.
  WebViewSettings settings(QWidget* parent);
  // Builds (or reloads) the tab's view for `path`, shows it at the host's top-left, and waits
  // for the load to finish.
  TabWebView& open(browser::BrowserTab& tab, std::string_view path, QWidget* parent = nullptr,
                   EventLog* log = nullptr);
  static browser::BrowserTab agent_tab();

  korvo_ui::App app_;
  korvo_testing::TempDir downloads_;
  QWidget host_;
};

}  // namespace korvo::gui::browser_web::testing
