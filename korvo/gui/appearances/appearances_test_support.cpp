// The appearances view's fixture, compiled once for its tests (appearances_test_support.h).
#include "korvo/gui/appearances/appearances_test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "korvo_client/json.h"

namespace korvo::gui::appearances::testing {

// The view is built last because its opening borrows from the members before it: the temporary
// directory's path, the shared cell, the daemon client and the clock. They are declared ahead of
// `view`, so they are also destroyed after it.
ViewFixture::ViewFixture(settings::Settings start, std::vector<std::string> families,
                         bool with_daemon)
    : shared(std::move(start)) {
  jobs::ControlTarget target;
  if (with_daemon) target.emplace(api.client);
  // The view keeps the clock's address and two callbacks that hold `this`, which is why the
  // fixture cannot be copied. `window_dark` is read at each call, so a test may set it after
  // construction.
  view = std::make_unique<AppearancesView>(
      AppearancesOpening{config.path(), shared, std::move(target), std::move(families), clock,
                         [this] { return window_dark; }, [this] { ++redraws; }});
}

ViewFixture::~ViewFixture() = default;

// Each round refreshes before it asks `done`, because replies reach the view's fields only through
// a refresh step. The deadline uses the steady clock, since the fake one stands still while the
// workers run.
bool ViewFixture::refresh_until(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < give_up) {
    view->refresh();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

bool ViewFixture::refresh_and_settle() {
  view->refresh();
  return refresh_until([this] { return !view->fetch_in_flight(); });
}

// The whole request is parsed, so {"id":"1","method":"theme.use",...} gives "theme.use".
std::vector<std::string> ViewFixture::methods() const {
  std::vector<std::string> out;
  for (const auto& line : api.lines()) {
    out.push_back(korvo_client::parse_json(line).value()["method"].get<std::string>());
  }
  return out;
}

std::size_t ViewFixture::count(const std::string& method) const {
  const auto all = methods();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), method));
}

std::string ViewFixture::saved(const std::string& filter) const {
  // The shell sees the filter in single quotes, so the filter itself must not contain one. Error
  // output is merged in, so a jq error becomes part of the returned text.
  const std::string command =
      "jq -c '" + filter + "' '" + (config.path() / "settings.json").string() + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    // A line longer than 255 characters arrives in several reads, which the loop joins.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // Only trailing newlines have been removed; a JSON string keeps its quotes.
  return out;
}

// Both handlers hold `this`, so this object must outlive the last request that `api` serves.
StatefulDaemon::StatefulDaemon(korvo_testing::ScriptedApi& api) {
  using korvo_testing::Reply;
  api.answer_with("theme.use", [this](const korvo_testing::Request& r) {
    const std::string id = r.params["id"].get<std::string>();
    // The wait comes before the lock, leaving `mu` free: a theme.list handled in that half second
    // reports the theme that was active before.
    if (id == "noir") std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::scoped_lock lock(mu);
    active = id;
    return Reply::result(nullptr);
  });
  api.answer_with("theme.list", [this](const korvo_testing::Request&) {
    std::scoped_lock lock(mu);
    return Reply::result(
        korvo_client::parse_json(listing({{"noir", "dark"}, {"nord", "dark"}}, active)).value());
  });
}

// With "nord" active, the row for "noir" gets false and the row for "nord" true; an `active` that
// matches no id leaves each row false.
std::string listing(std::initializer_list<std::pair<std::string, std::string>> themes,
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

// `command -v` exits with 0 only when the shell finds jq; its output is discarded.
bool has_jq() { return std::system("command -v jq >/dev/null 2>&1") == 0; }

}  // namespace korvo::gui::appearances::testing
