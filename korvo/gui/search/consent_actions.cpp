#include "korvo/gui/search/consent_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/search/search_index.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_index/store.h"

namespace korvo::gui::search {
namespace {

std::filesystem::path index_path(const KorvoView& v) { return v.config_dir / "index.db"; }

// Deletes `machine`'s rows on a handle opened for it alone; the error of the open or the delete.
std::optional<std::string> forget(const std::filesystem::path& path, const std::string& machine) {
  auto index = korvo_index::Index::open(path);
  if (!index) return index.error().message();
  if (auto done = index->forget_machine(machine); !done) return done.error().message();
  return std::nullopt;
}

// Forgets `machine` and keeps what became of it: no line on success, its error line otherwise,
// and a retry at the next update start unless it is surely done.
void forget_machine(KorvoView& v, const std::string& machine) {
  SearchPage& page = v.pages.get<SearchPage>();
  if (auto failed = forget(index_path(v), machine)) {
    page.index_errors[machine] = std::move(*failed);
    page.forget_pending.insert(machine);
    return;
  }
  page.index_errors.erase(machine);
  // An update that runs now may write the machine's rows again after this delete.
  if (page.index_update_running) {
    page.forget_pending.insert(machine);
  } else {
    page.forget_pending.erase(machine);
  }
}

}  // namespace

void toggle_source(KorvoView& v, const std::string& name) {
  auto& ticked = v.settings.index_machines;
  SearchPage& page = v.pages.get<SearchPage>();
  if (auto it = std::find(ticked.begin(), ticked.end(), name); it != ticked.end()) {
    ticked.erase(it);
    v.save_settings();
    if (!v.settings.index_agents) return;
    forget_machine(v, name);
    if (page.machine == name) page.machine.reset();
    run_search(v);
    return;
  }
  ticked.push_back(name);
  v.save_settings();
  page.forget_pending.erase(name);
  if (!v.settings.index_agents) return;
  spawn_index_update(v);
  run_search(v);
}

void allow_indexing(KorvoView& v) {
  if (v.settings.index_machines.empty()) return;
  v.settings.index_agents = true;
  v.save_settings();
  v.pages.get<SearchPage>().sources_open = false;
  spawn_index_update(v);
  run_search(v);
}

void close_sources(KorvoView& v) {
  SearchPage& page = v.pages.get<SearchPage>();
  page.sources_open = false;
  page.delete_armed = false;
}

void press_delete(KorvoView& v, std::chrono::steady_clock::time_point now) {
  SearchPage& page = v.pages.get<SearchPage>();
  if (!page.delete_armed) {
    page.delete_armed = true;
    return;
  }
  v.settings.index_agents = false;
  v.save_settings();
  v.pages.get<SearchIndex>().handle.reset();
  auto wiped = korvo_index::store::wipe(index_path(v));
  page.results.clear();
  page.total = 0;
  page.index_errors.clear();
  page.index_updated_at.reset();
  page.sources_open = false;
  page.delete_armed = false;
  if (!wiped) {
    v.toasts.push(ToastLevel::Error, std::nullopt,
                  fmt::format(kIndexDeleteFailed, wiped.error().message()), now);
    return;
  }
  page.forget_pending.clear();  // their rows went with the file
  v.toasts.push(ToastLevel::Info, std::nullopt, kIndexDeleted, now);
}

void enable_local_indexing(KorvoView& v) {
  if (v.settings.index_agents || !v.settings.index_machines.empty()) return;
  v.settings.index_machines = {std::string(session_view::kLocalScope)};
  v.save_settings();
}

void forget_pending_machines(KorvoView& v) {
  const std::set<std::string> pending = std::exchange(v.pages.get<SearchPage>().forget_pending, {});
  for (const std::string& machine : pending) forget_machine(v, machine);
}

}  // namespace korvo::gui::search
