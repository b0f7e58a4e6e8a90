/*
 * Connects the stored session page to the main window: it opens and closes the page, gathers what
 * drawing needs and feeds loader replies back in. The page's state sits in the view's page store
 * as two objects, a SessionView with the content and a SessionWindow with the open flag, session
 * id and resume flag, and opening or closing updates both. A load sends its result through the
 * overview topic's sender, and the pump step reads it from the same topic's receiver. Controls
 * reach the view later through its weak handle, change that state and ask for a redraw.
 */
#include "korvo/gui/session_view/session_page_slot.h"

#include <chrono>
#include <utility>
#include <variant>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/overview/overview_refresh.h"
#include "korvo/gui/overview/overview_upkeep.h"
#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/session_view/session_page.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/session_view/transcript_loader.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/machines.h"

namespace korvo::gui::session_view {
namespace {

// A clock set before 1970 counts as 0, so the page's `now` is never negative.
std::int64_t now_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

// A control's action on the view, when it still exists; the page then redraws.
template <class F>
auto on_view(korvo_ui::WeakEntity<KorvoView> self, F f) {
  // The redraw request comes after `f`, which gets the view and the event's own arguments but no
  // context; an action that needs the context uses view_listener directly, as on_resume does.
  return view_listener(std::move(self),
                       [f = std::move(f)](KorvoView& v, korvo_ui::Context& cx, auto&&... args) {
                         f(v, args...);
                         cx.notify();
                       });
}

}  // namespace

void load_transcript(KorvoView& v, korvo_index::IndexedSession session,
                     session_view::PageOrigin origin, korvo_ui::Context& cx) {
  const auto scope = session_view::index_scope(v.machines);
  v.pages.get<session_view::SessionWindow>().open = true;
  // Copied here because `session` is moved into the new SessionView just below.
  v.pages.get<session_view::SessionWindow>().id = session.session_id;
  v.pages.get<session_view::SessionView>() = session_view::SessionView::opened(
      std::move(session), origin, v.settings.index_agents, v.settings.index_machines, scope,
      session_view::transcript_loader(v.results->overview.tx));
  cx.notify();
}

// Asks for no redraw itself, having no context to do it with; the Back control gets one from
// on_view.
void close(KorvoView& v) {
  v.pages.get<session_view::SessionWindow>().open = false;
  v.pages.get<session_view::SessionWindow>().id.reset();
  v.pages.get<session_view::SessionView>().close();
}

korvo_ui::Element render_in_window(KorvoView& v, korvo_ui::Window&) {
  const auto& state = v.pages.get<session_view::SessionView>();
  if (!state.is_open()) return korvo_ui::div();
  session_page::PageInputs in;
  in.theme = v.theme;
  in.ui_size = v.settings.ui_font_size;
  in.terminal_font = v.settings.terminal_font;
  in.resume_busy = v.pages.get<session_view::SessionWindow>().resume_pending;
  in.scope = session_view::index_scope(v.machines);
  const auto& session = *state.session;
  if (!session.cwd.empty()) {
    // This computer is passed as no endpoint, other machines by their id.
    const std::optional<std::string> endpoint =
        session.machine == kLocalEndpoint ? std::nullopt : std::optional(session.machine);
    in.workspace_name = session_display_name(v, endpoint, session.cwd);
  }
  in.now = now_seconds();
  // Holds the view by bare pointer, unlike the controls, which go through v.self, so it must not
  // be called once the view is gone.
  in.rich_text = [view = &v](std::string_view text, style::Rgba color,
                             const session_page::RichTextSizes& sizes) {
    return calls::render_chat_rich_text(*view, text, color, sizes);
  };
  in.on_back = on_view(v.self, [](KorvoView& view) { close(view); });
  // The flag and the session are read again at the click, since the state may have changed after
  // the page was drawn. An early return skips the redraw too.
  in.on_resume = view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, bool fork) {
    if (view.pages.get<session_view::SessionWindow>().resume_pending ||
        !view.pages.get<session_view::SessionView>().session)
      return;
    calls::spawn_session_resume(view, cx, *view.pages.get<session_view::SessionView>().session,
                                fork);
    cx.notify();
  });
  in.on_toggle_tool = on_view(v.self, [](KorvoView& view, std::uint64_t item) {
    view.pages.get<session_view::SessionView>().toggle_tool(item);
  });
  return session_page::render(state, in);
}

}  // namespace korvo::gui::session_view

namespace korvo::gui::session_view {

// Empties the queue without waiting, so one call handles every message that has arrived. The topic
// also carries overview results and action notices, which must be handled here because taking a
// message removes it.
bool take_transcripts(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  while (auto message = v.results->overview.rx.try_recv()) {
    if (auto* lookup = std::get_if<jobs::ReplyLookup>(&*message)) {
      if (overview::apply_reply_lookup(v, std::move(*lookup))) changed = true;
    } else if (auto* lists = std::get_if<jobs::OverviewRefreshed>(&*message)) {
      overview::apply_overview_refresh(v, std::move(*lists));
      changed = true;
    } else if (auto* loaded = std::get_if<jobs::TranscriptLoaded>(&*message)) {
      v.pages.get<session_view::SessionView>().on_transcript(std::move(*loaded));
      changed = true;
    } else if (auto* notice = std::get_if<jobs::ActionOutcome>(&*message)) {
      v.toasts.push(notice->error ? ToastLevel::Error : ToastLevel::Info, std::nullopt,
                    std::move(notice->text), cx.app().now());
      changed = true;
    }
  }
  // Read after the replies and before poll_earlier, so a load started below counts as a change
  // even when no message came: false before, true after, returns true.
  const bool was_loading = v.pages.get<session_view::SessionView>().loading_more;
  // Called at once inside poll_earlier, so the sender need not be cloned on every tick.
  const auto& tx = v.results->overview.tx;
  v.pages.get<session_view::SessionView>().poll_earlier(
      [&tx](session_view::LoadRequest r) { return session_view::spawn_loader(std::move(r), tx); });
  return changed || was_loading != v.pages.get<session_view::SessionView>().loading_more;
}

}  // namespace korvo::gui::session_view
