#include "korvo/gui/window/session/session_events.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <variant>

#include "korvo/gui/perf.h"
#include "korvo/gui/sound_cue.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_reset.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/idle_counters.h"
#include "korvo_client/key_trace.h"
#include "korvo_client/log.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/predict.h"

namespace korvo::gui {
namespace {

namespace log = korvo_client::log;
namespace sm = korvo_client::server_message;
using korvo_client::surface::Surface;

constexpr std::string_view kEventsLogTarget = "korvo::gui::session_events";

void on_disconnect(KorvoView& v, korvo_ui::Context& cx, const std::string& reason) {
  v.status_text = fmt::format("disconnected · {}", reason);
  v.session_attached = false;
  reset_predictions(v);
  stop_agent_feed(v);
  const Instant now = cx.app().now();
  if (v.current_machine) {
    if (auto ssh = v.current_machine->ssh_target()) ssh->release_control_master();
    schedule_machine_reconnect(v, v.current_machine->id, now);
  } else {
    schedule_local_reconnect(v, now);
  }
}

// The title of a daemon's notice: the session's own label, else its name.
std::optional<std::string> notice_title(const KorvoView& v) {
  if (!v.connection || v.connection->session().empty()) return std::nullopt;
  const std::string& session = v.connection->session();
  if (auto it = v.settings.session_labels.find(session); it != v.settings.session_labels.end()) {
    return it->second;
  }
  return session;
}

// What a message asked of the window beyond its screen: a full frame, a notice, the clipboard, a
// URL, sounds. Each is taken out of the surface once done.
void carry_out_requests(KorvoView& v, korvo_ui::Context& cx, Surface& s) {
  if (s.stale && !s.resync_requested) {
    // Any resize makes the daemon send a full frame.
    s.resync_requested = true;
    if (v.connection) (void)v.connection->send(resize_message(v.core.window_size));
    if (v.core.resize_batch.started) {
      v.core.resize_batch.session_size = v.core.window_size;
      v.core.resize_batch.session_takes_part = false;
    }
    v.core.interrupt_predictions = true;
  }
  if (s.notice) {
    v.toasts.push(ToastLevel::Info, notice_title(v), *std::move(s.notice), cx.app().now());
    s.notice.reset();
    v.shell.ports().notifications->bump_badge();
  }
  if (s.clipboard) {
    v.desktop->write_clipboard(*s.clipboard);
    s.clipboard.reset();
    if (s.clipboard_receipt) {
      if (v.connection) {
        (void)v.connection->send(
            korvo_client::client_message::ClipboardReceipt{*s.clipboard_receipt});
      }
      s.clipboard_receipt.reset();
    }
  }
  if (s.open_url) {
    v.desktop->open_url(*s.open_url);
    s.open_url.reset();
  }
  for (const korvo_client::SoundSignal& signal : s.sounds) {
    if (signal.cue < korvo_client::SoundSignal::kCues &&
        signal.style < korvo_client::SoundSignal::kStyles) {
      v.desktop->play_cue(static_cast<CueKind>(signal.cue), static_cast<CueStyle>(signal.style));
    }
  }
  s.sounds.clear();
}

bool on_message(KorvoView& v, korvo_ui::Context& cx, korvo_client::ServerMessage&& message,
                bool& machines_changed) {
  if (std::holds_alternative<sm::RefreshHint>(message)) machines_changed = true;
  if (std::holds_alternative<sm::FrameData>(message) ||
      std::holds_alternative<sm::FrameDiff>(message)) {
    korvo_client::idle::add(korvo_client::idle::Counter::Frames);
    if (perf::enabled()) {
      perf::count_update();
      korvo_client::key_trace::mark(korvo_client::key_trace::Stage::Drained);
    }
  }
  if (!v.screen) v.screen.emplace();
  Surface& s = *v.screen;
  const bool redraw = s.apply_owned(std::move(message)) != korvo_client::surface::kNoRedraw;
  const bool had_notice = s.notice.has_value();
  carry_out_requests(v, cx, s);
  return redraw || had_notice;
}

}  // namespace

bool drain_session_connection(KorvoView& v, korvo_ui::Context& cx) {
  const bool attached = apply_attach_results(v, cx);
  if (!v.connection) return attached;
  return apply_session_events(v, cx, v.connection->drain()) || attached;
}

bool apply_session_events(KorvoView& v, korvo_ui::Context& cx,
                          std::vector<korvo_client::connection::SessionEvent> events) {
  bool changed = false;
  bool machines_changed = false;
  for (auto& event : events) {
    std::visit(korvo_client::Overloaded{
                   [&](korvo_client::connection::Attached& attached) {
                     if (!attached.session.empty()) {
                       v.status_text = std::move(attached.session);
                     } else if (v.connection) {
                       v.status_text = v.connection->label();
                     }
                     v.session_attached = true;
                     changed = true;
                   },
                   [&](korvo_client::connection::Closed& closed) {
                     on_disconnect(v, cx, closed.reason);
                     changed = true;
                   },
                   [&](korvo_client::ServerMessage& message) {
                     if (on_message(v, cx, std::move(message), machines_changed)) changed = true;
                   },
               },
               event);
  }
  if (machines_changed) v.core.machine_refresh_now = true;
  return changed;
}

bool keep_predictions(KorvoView& v, korvo_ui::Context& cx) {
  // A local daemon echoes faster than a person notices; only a machine's session is predicted.
  if (!v.current_machine) return false;
  const Instant now = cx.app().now();
  const korvo_protocol::frame::FrameData* frame =
      v.screen && v.screen->frame ? &*v.screen->frame : nullptr;
  bool changed = false;
  if (v.core.interrupt_predictions) {
    v.core.interrupt_predictions = false;
    changed = v.core.predictor.interrupt(frame, now);
  }
  if (frame != nullptr && v.core.predictor.observe(frame, now)) changed = true;
  if (v.core.predictor.expire(frame, now)) changed = true;
  return changed;
}

bool send_batched_resize(KorvoView& v, korvo_ui::Context& cx) {
  ResizeBatch& batch = v.core.resize_batch;
  if (!batch.due(cx.app().now())) return false;
  batch.started.reset();
  const WindowSize& size = v.core.window_size;
  const bool to_session = batch.session_takes_part && size != batch.session_size;
  const bool to_links = size != batch.links_size;
  if (!to_session && !to_links) return false;
  log::debug(kEventsLogTarget, "batched resize sent",
             {{"columns", std::to_string(size.columns)},
              {"rows", std::to_string(size.rows)},
              {"session", to_session ? "true" : "false"},
              {"links", to_links ? "true" : "false"}});
  if (to_session) {
    if (v.connection) (void)v.connection->send(resize_message(size));
    batch.session_size = size;
    v.core.interrupt_predictions = true;
  }
  if (to_links) {
    v.links->resize(size);
    batch.links_size = size;
  }
  return false;
}

bool age_toasts_and_badge(KorvoView& v, korvo_ui::Context& cx) {
  const bool changed = v.toasts.tick(cx.app().now(), v.window_active, v.settings.energy_mode);
  if (v.shell.application_active(v.window_active)) {
    v.shell.ports().notifications->clear_badge();
  }
  return changed;
}

}  // namespace korvo::gui
