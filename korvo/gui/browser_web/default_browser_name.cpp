#include "korvo/gui/browser_web/default_browser_name.h"

#include <mutex>

#include "korvo/gui/browser/default_browser.h"
#include "korvo/gui/jobs/spawn.h"

namespace korvo::gui::browser_web {
namespace {

struct Lookup {
  std::mutex mu;
  bool started = false;               // guarded by mu
  std::optional<std::string> name;    // guarded by mu; set when the worker is done
};

Lookup& lookup() {
  static Lookup* state = new Lookup;  // never freed: a detached worker may write it at exit
  return *state;
}

}  // namespace

std::optional<std::string> default_browser_name() {
  Lookup& state = lookup();
  {
    std::scoped_lock lock(state.mu);
    if (state.started) return state.name;
    state.started = true;
  }
  auto spawned = jobs::spawn_job(
      [] {
        auto name = browser::lookup_default_browser_name();
        Lookup& s = lookup();
        std::scoped_lock lock(s.mu);
        s.name = std::move(name);
      },
      "default browser");
  if (!spawned) {
    // Refused: the next call tries again.
    std::scoped_lock lock(state.mu);
    state.started = false;
  }
  return std::nullopt;
}

}  // namespace korvo::gui::browser_web
