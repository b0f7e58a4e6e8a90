// korvo/gui/appearances/appearances_test_support.h — an appearances view for tests: a fresh
// configuration directory, the scripted daemon over its real socket as the daemon target, a
// fake clock, a settable window appearance and a count of redraws. Compiled once
// (appearances_test_support.cpp).
//   ViewFixture f;
//   f.api.answer_result("theme.list", listing({{"noir", "dark"}}, "noir"));
//   ASSERT_TRUE(f.refresh_and_settle());
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/appearances/appearances_view.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::appearances::testing {

struct ViewFixture {
  explicit ViewFixture(settings::Settings start = {}, std::vector<std::string> families = {},
                       bool with_daemon = true);
  ~ViewFixture();
  ViewFixture(const ViewFixture&) = delete;
  ViewFixture& operator=(const ViewFixture&) = delete;

  // Runs refresh steps at the clock's instant until `done` holds; the workers answer on their own
  // threads. False after 5 s of real time.
  bool refresh_until(const std::function<bool()>& done);
  // One step and every worker it started answered.
  bool refresh_and_settle();

  // The methods of the daemon's request lines, in arrival order.
  std::vector<std::string> methods() const;
  std::size_t count(const std::string& method) const;

  // `filter` of settings.json as jq prints it (compact), or "" when jq is missing.
  std::string saved(const std::string& filter) const;

  korvo_testing::TempDir config;
  korvo_testing::ScriptedApi api;
  korvo_ui::FakeClock clock;
  SharedSettings shared;
  bool window_dark = false;
  int redraws = 0;
  std::unique_ptr<AppearancesView> view;
};

// The daemon of the theme replies' tests: theme.use makes the theme active (slowly, 500 ms, for
// "noir"), theme.list reports the active one among "noir" and "nord".
struct StatefulDaemon {
  explicit StatefulDaemon(korvo_testing::ScriptedApi& api);
  std::mutex mu;
  std::string active = "nord";  // guarded by mu
};

// A theme.list result with these (id, appearance) themes, `active` marked.
std::string listing(std::initializer_list<std::pair<std::string, std::string>> themes,
                    const std::string& active);

bool has_jq();

}  // namespace korvo::gui::appearances::testing
