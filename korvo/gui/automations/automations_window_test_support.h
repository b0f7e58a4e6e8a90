// korvo/gui/automations/automations_window_test_support.h — for the automations page's tests inside
// a window: a stand-in daemon on the window's own request socket that answers the automation
// requests and logs each as "method params", and a window open at the automations page with two
// rows. Compiled once, in automations_window_test_support.cpp, which alone builds the JSON.
//   AutomationsWindow w;  w.key("j");  w.tick_until(detail_settled);
//   EXPECT_EQ(w.daemon.count("automation.get"), 1u);
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo::gui::automations {
struct AutomationsPage;
}  // namespace korvo::gui::automations

namespace korvo::gui::testing {

// Answers the automation requests and logs each as "method params"; the page's own refresh
// stays unanswered, so the rows a test sets stay.
class AutomationsDaemon {
 public:
  explicit AutomationsDaemon(const std::filesystem::path& socket);
  ~AutomationsDaemon();
  AutomationsDaemon(const AutomationsDaemon&) = delete;
  AutomationsDaemon& operator=(const AutomationsDaemon&) = delete;

  std::vector<std::string> log() const;
  std::size_t count(std::string_view method) const;

 private:
  struct Served;  // the log and the server that fills it, which stops first
  std::unique_ptr<Served> served_;
};

struct AutomationsWindow {
  AutomationsWindow();
  // The window's own machine refresh reads the environment, which the next fixture sets.
  ~AutomationsWindow();

  void run(const std::function<void(KorvoView&, korvo_ui::Context&)>& step);
  // The automations page's key handler given the key `name`.
  void key(std::string name);
  // Ticks until `done` holds; a failure after 500 ticks.
  void tick_until(const std::function<bool(const automations::AutomationsPage&)>& done);
  automations::AutomationsPage& page();

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  AutomationsDaemon daemon;
};

}  // namespace korvo::gui::testing
