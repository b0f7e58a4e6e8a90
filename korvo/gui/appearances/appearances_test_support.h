// korvo/gui/appearances/appearances_test_support.h — an appearances view for tests: a fresh
// configuration directory, the scripted daemon over its real socket as the daemon target, a
// fake clock, a settable window appearance and a count of redraws.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/appearances/appearances_view.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::appearances::testing {

struct ViewFixture {
  explicit ViewFixture(settings::Settings start = {}, std::vector<std::string> families = {},
                       bool with_daemon = true)
      : shared(std::move(start)) {
    jobs::ControlTarget target;
    if (with_daemon) target.emplace(api.client);
    view = std::make_unique<AppearancesView>(
        AppearancesOpening{config.path(), shared, std::move(target), std::move(families), clock,
                           [this] { return window_dark; }, [this] { ++redraws; }});
  }

  // Runs refresh steps at the clock's instant until `done` holds; the workers answer on their own
  // threads. False after 5 s of real time.
  bool refresh_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
      view->refresh();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // One step and every worker it started answered.
  bool refresh_and_settle() {
    view->refresh();
    return refresh_until([this] { return !view->fetch_in_flight(); });
  }

  // The methods of the daemon's request lines, in arrival order.
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const auto& line : api.lines()) {
      out.push_back(korvo_client::parse_json(line).value()["method"].get<std::string>());
    }
    return out;
  }
  std::size_t count(const std::string& method) const {
    const auto all = methods();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), method));
  }

  // `filter` of settings.json as jq prints it (compact), or "" when jq is missing.
  std::string saved(const std::string& filter) const {
    const std::string command =
        "jq -c '" + filter + "' '" + (config.path() / "settings.json").string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  korvo_testing::TempDir config;
  korvo_testing::ScriptedApi api;
  korvo_ui::FakeClock clock;
  SharedSettings shared;
  bool window_dark = false;
  int redraws = 0;
  std::unique_ptr<AppearancesView> view;
};

// A theme.list result with these (id, appearance) themes, `active` marked.
inline std::string listing(std::initializer_list<std::pair<std::string, std::string>> themes,
                           const std::string& active) {
  korvo_client::Json rows = korvo_client::Json::array();
  for (const auto& [id, appearance] : themes) {
    korvo_client::Json row = korvo_client::Json::object();
    row["id"] = id;
    row["appearance"] = appearance;
    row["active"] = id == active;
    rows.push_back(row);
  }
  korvo_client::Json result = korvo_client::Json::object();
  result["themes"] = rows;
  return result.dump();
}

inline bool has_jq() { return std::system("command -v jq >/dev/null 2>&1") == 0; }

}  // namespace korvo::gui::appearances::testing
