/*
 * Reduces the window's separate deadlines to the earliest one, reading state and changing none.
 * With now at 1000 ms, a save due at 1200 and a resize batch due at 1050, the result is 1050 and
 * the tick rests 50 ms.
 */
#include "korvo/gui/window/pump/tick_schedule.h"

#include <algorithm>

#include "korvo/gui/terminal/blink.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_list.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/predict.h"

namespace korvo::gui {

std::optional<Instant> next_due(const KorvoView& v, Instant now, bool blink_allowed) {
  std::optional<Instant> due;
  // An empty deadline never replaces one already found, so a rule with nothing to wait for can
  // pass its optional straight in.
  const auto consider = [&due](std::optional<Instant> at) {
    if (at && (!due || *at < *due)) due = at;
  };
  if (v.core.settings_dirty) consider(v.core.settings_changed_at + kSettingsSaveDelay);
  consider(terminal::blink_changes_at(v.core.caret_blink, now, blink_allowed));
  // A fade has no end time here; being due at once keeps the passes coming until value reaches
  // target.
  if (v.core.motion_fade.value != v.core.motion_fade.target) consider(now);
  consider(v.core.resize_batch.due_at());
  // Only a machine's session is predicted; the flag waits for that pass otherwise.
  if (v.current_machine) {
    if (v.core.interrupt_predictions) consider(now);
    consider(v.core.predictor.expires_at());
  }
  // An attempt in flight reports through its job; the next one waits for that.
  if (!v.local_connecting()) consider(v.local_retry_at);
  // A machine that is connecting is left out: its old deadline may have passed, and would keep the
  // tick running fast for nothing.
  for (const auto& [name, schedule] : v.core.reconnects.machines) {
    if (!v.connecting_endpoints.contains(name)) consider(schedule.deadline);
  }
  consider(v.links->next_probe_due());
  // The wait has a limit only once the focus request is sent, though it is counted from started.
  if (v.core.pending_focus && v.core.pending_focus->sent) consider(v.core.pending_focus->started + kSwitchWait);
  // No rescan is timed while a list is still running.
  if (v.core.session_lists_running == 0) consider(session_rescan_due(v));
  consider(machine_refresh_due(v, now));
  consider(daemon_theme_poll_due(v));
  for (auto part_due : v.shell.parts().due) consider(part_due(v, now));
  return due;
}

}  // namespace korvo::gui
