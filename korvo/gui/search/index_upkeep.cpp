/*
 * Hands index updates to a worker thread and brings their answers back into the window's pages.
 * spawn_index_update gives the worker values of its own and a sender, and the worker never touches
 * the view; apply_index_results drains the other end of that channel and changes the pages.
 * index_update_running is raised when a thread has started and lowered by IndexFinished, so it
 * blocks a second start from the menu as well as from keep_index_fresh. index_updated_at holds the
 * end of the last update and is what keep_index_fresh measures its gap from. The end of a resume
 * or fork travels through the same channel.
 */
#include "korvo/gui/search/index_upkeep.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/consent_actions.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/machines.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::search {
namespace {

// The ticked machines as the index's sources, in the sources' order (this computer first);
// ticked names no longer saved are skipped.
std::vector<jobs::IndexSource> ticked_sources(const KorvoView& v) {
  const auto& ticked = v.settings.index_machines;
  std::vector<jobs::IndexSource> sources;
  // The walk goes over the saved machines and not over the ticks, so the ticks {"m1", "local"}
  // still give local first, and a name ticked twice gives one source.
  for (auto& entry : session_view::index_scope(v.machines)) {
    if (std::find(ticked.begin(), ticked.end(), entry.name) == ticked.end()) continue;
    jobs::IndexSource source{entry.name, std::move(entry.target), std::nullopt};
    // Only a source without a host gets a home folder. With HOME unset or empty the source is
    // still listed, without one.
    if (!source.host) {
      if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        source.home = std::filesystem::path(home);
      }
    }
    sources.push_back(std::move(source));
  }
  return sources;
}

// What reads the index reads it again.
void reread_index(KorvoView& v) {
  run_search(v);
  calls::open_index(v);
  calls::read_session_index(v);
}

// A failed machine only gets its error line: the index is not read again and the rows on show
// stay. A success drops the line of an earlier failure.
void machine_indexed(KorvoView& v, jobs::MachineIndexed& indexed) {
  SearchPage& page = v.pages.get<SearchPage>();
  if (!indexed.sessions) {
    page.index_errors[indexed.machine] = std::move(indexed.sessions.error());
    return;
  }
  page.index_errors.erase(indexed.machine);
  // Both counts matter: 0 written and 2 removed still changes what the pages show, while 0 and 0
  // saves three reads.
  if (indexed.sessions->written + indexed.sessions->removed != 0) reread_index(v);
}

void resume_ended(KorvoView& v, korvo_ui::Context& cx, jobs::ResumeOutcome& outcome) {
  // Comes before the error check, so a failure ends the wait too.
  v.pages.get<session_view::SessionWindow>().resume_pending = false;
  const Instant now = cx.app().now();
  if (outcome.error) {
    v.toasts.push(ToastLevel::Error, std::nullopt,
                  fmt::format("Couldn't {}: {}", outcome.fork ? "fork" : "resume", *outcome.error),
                  now);
    // After a failure the pages stay open as they were, with only the toast added.
    return;
  }
  v.toasts.push(ToastLevel::Info, std::nullopt,
                fmt::format("{} {}", outcome.fork ? "Forked" : "Resumed", outcome.title), now);
  // The window moves to the new session: what led there closes.
  HomeState& home = v.pages.get<HomeState>();
  home.focused.reset();
  home::close_dropdown(home);
  home.notice.clear();
  v.pages.get<overview::OverviewWindow>().open = false;
  v.pages.get<SearchWindow>().open = false;
  SearchPage& page = v.pages.get<SearchPage>();
  page.sources_open = false;
  page.delete_armed = false;
  page.menu_open = false;
  v.pages.get<session_view::SessionWindow>().open = false;
  v.pages.get<session_view::SessionWindow>().id.reset();
  v.pages.get<session_view::SessionView>().close();
  v.pages.get<overview::OverviewPage>().reply.drop();
  // Comes last because it moves the endpoint out of the outcome and switches the window, by which
  // time the pages above are closed.
  select_session(v, cx, std::move(outcome.endpoint), std::nullopt, std::nullopt);
}

}  // namespace

void spawn_index_update(KorvoView& v) {
  SearchPage& search = v.pages.get<SearchPage>();
  if (!v.settings.index_agents || search.index_update_running) return;
  auto sources = ticked_sources(v);
  if (sources.empty()) return;
  // Reached only when an update is about to be tried; the returns above leave the pending machines
  // as they are.
  forget_pending_machines(v);
  // The job owns its sender, path and sources, so it reads nothing of the view from the worker
  // thread. It is mutable because the call moves the path and sources out, which also makes it
  // good for a single run.
  auto job = [tx = v.results->index.tx, index = v.config_dir / "index.db",
              sources = std::move(sources)]() mutable {
    jobs::index_transcripts(tx, std::move(index), std::move(sources));
  };
  // The flag may be set after the thread has started: IndexFinished waits in the channel until the
  // UI thread drains it, so even an update that ends at once cannot lower the flag before this
  // line raises it.
  search.index_update_running = jobs::spawn_job(std::move(job)).has_value();
  // A refused thread counts as an update that ended now, so the next try waits its gap.
  if (!search.index_update_running) search.index_updated_at = v.shell.ui().now();
}

bool apply_index_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // try_recv does not wait, so the loop ends as soon as the channel is empty. The result is true
  // when at least one message was taken.
  while (auto message = v.results->index.rx.try_recv()) {
    changed = true;
    // The handlers take the message by mutable reference so that they can move its strings out; it
    // is dropped at the end of this round.
    std::visit(korvo_client::Overloaded{
                   [&](jobs::MachineIndexed& indexed) { machine_indexed(v, indexed); },
                   [&](jobs::IndexFinished&) {
                     v.pages.get<SearchPage>().index_update_running = false;
                     v.pages.get<SearchPage>().index_updated_at = cx.app().now();
                     // Unlike machine_indexed, this reads again whatever the counts were, so the
                     // pages are current after an update that changed nothing or failed on some
                     // machine.
                     reread_index(v);
                   },
                   [&](jobs::ActionOutcome& notice) {
                     v.toasts.push(notice.error ? ToastLevel::Error : ToastLevel::Info,
                                   std::nullopt, std::move(notice.text), cx.app().now());
                   },
                   [&](jobs::ResumeOutcome& outcome) { resume_ended(v, cx, outcome); },
               },
               *message);
  }
  return changed;
}

// Returns false on every path, also after starting an update; the update's results are reported as
// a change by apply_index_results.
bool keep_index_fresh(KorvoView& v, korvo_ui::Context& cx) {
  const SearchPage& search = v.pages.get<SearchPage>();
  if (!(v.pages.get<SearchWindow>().open || v.pages.get<stats::StatsWindow>().open ||
        v.pages.get<overview::OverviewWindow>().open)) {
    return false;
  }
  if (!v.settings.index_agents || search.index_update_running) return false;
  // Without a time no update has ended yet, and the first one starts at once.
  if (search.index_updated_at) {
    const auto since = cx.app().now() - *search.index_updated_at;
    // The cast cuts off fractions: after 29.9 s it gives 29 and the update waits, after 30.0 s it
    // gives 30 and the update starts.
    if (std::chrono::duration_cast<std::chrono::seconds>(since) <= kIndexUpdateGap) return false;
  }
  spawn_index_update(v);
  return false;
}

}  // namespace korvo::gui::search
