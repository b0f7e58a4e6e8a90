// korvo/gui/appearances/theme_sync.cpp — the appearances window's refresh step: the shared
// settings taken in, the theme workers started, and their replies taken in. Never blocks: the
// workers block, each on its own thread, and post one reply.
#include <utility>
#include <variant>

#include "korvo/gui/appearances/appearances_view.h"
#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/jobs/machine_jobs.h"

namespace korvo::gui::appearances {

void AppearancesView::refresh() {
  bool changed = false;

  // 1. Another window's edits.
  if (auto shared = shared_settings.borrow(); *shared != settings) {
    settings = *shared;
    synced = *shared;
    changed = true;
  }

  // 2. Each chosen theme gets a worker of its own at once. A thread the system refuses sends
  // nothing; the theme stays stored and the next listing shows what the daemon uses.
  for (auto id = theme_requests.rx.try_recv(); id; id = theme_requests.rx.try_recv()) {
    auto started =
        jobs::start_job(theme_replies.tx, [target = daemon_target, id = std::move(*id)]() mutable {
          return jobs::use_theme(std::move(target), std::move(id));
        });
    if (started) ++requests_in_flight;
  }

  // 3. The timed list. A refused thread counts as this second's attempt: the next one comes a
  // second later rather than at every step.
  if (requests_in_flight == 0) {
    const korvo_ui::Instant now = clock_->now();
    if (now - last_fetch >= theme_list_interval) {
      last_fetch = now;
      auto started = jobs::start_job(theme_replies.tx,
                                     [target = daemon_target] { return jobs::theme_list(target); });
      if (started) ++requests_in_flight;
    }
  }

  // 4. Replies, in arrival order: the last one wins.
  for (auto reply = theme_replies.rx.try_recv(); reply; reply = theme_replies.rx.try_recv()) {
    if (requests_in_flight > 0) --requests_in_flight;
    auto& listed = std::get<jobs::ThemeList>(*reply).themes;
    if (!listed) continue;  // the daemon is away or refused: keep what is shown
    changed = true;
    if (listed->themes == daemon_themes && listed->current == active_theme) continue;
    daemon_themes = std::move(listed->themes);
    active_theme = std::move(listed->current);
    const auto palette = theme_catalogue(active_theme);
    theme = palette ? theme_from_palette(*palette) : style::default_theme();
  }

  if (changed) notify();
}

}  // namespace korvo::gui::appearances
