/*
 * Carries out the overview's clicks on the view's page states and fills its list of recent
 * sessions. The state is split: OverviewWindow tells whether the overview is open, OverviewPage
 * holds its rows and reply box, and HomeState the prompt. Opening actions hand over to the page or
 * workspace code that does the work.
 */
#include "korvo/gui/overview/overview_actions.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/log.h"
#include "korvo_index/store.h"

namespace korvo::gui::overview {
namespace {

constexpr std::string_view kLogTarget = "korvo::gui::overview";
constexpr std::size_t kRecentSessions = 10;

}  // namespace

void read_session_index(KorvoView& v) {
  if (!v.settings.index_agents || !v.pages.get<OverviewWindow>().open) return;
  auto warn = [](const korvo_index::Error& error) {
    korvo_client::log::warn(
        kLogTarget, fmt::format("home: could not read the session index: {}", error.message()));
  };
  // The handle is this read's own, closed at its end.
  auto index = korvo_index::Index::open(v.config_dir / "index.db");
  if (!index) return warn(index.error());
  auto rows = index->search("", korvo_index::store::SearchFilter{}, kRecentSessions);
  if (!rows) return warn(rows.error());
  // Replaces the whole list, and only after both the open and the search have succeeded.
  v.pages.get<OverviewPage>().sessions = std::move(*rows);
}

void open_session(KorvoView& v, korvo_ui::Context& cx, korvo_index::model::IndexedSession session) {
  session_view::load_transcript(v, std::move(session), session_view::PageOrigin::Home, cx);
}

void close_overview(KorvoView& v, korvo_ui::Context& cx) {
  HomeState& home = v.pages.get<HomeState>();
  home.open = false;
  home.active = false;
  home.notice.clear();
  home::close_dropdown(home);
  // With this flag off, a later read_session_index returns early and cannot refill the list
  // cleared below.
  v.pages.get<OverviewWindow>().open = false;
  OverviewPage& page = v.pages.get<OverviewPage>();
  page.sessions.clear();
  page.reply.drop();
  session_view::close(v);
  spawn_session_list_worker(v, cx);
  // Comes last, so the redraw sees the page states already closed and emptied.
  cx.notify();
}

void open_workspace(KorvoView& v, korvo_ui::Context& cx, const settings::SavedWorkspace& entry) {
  open_saved_workspace(v, cx, entry);
  cx.notify();
}

void open_chat(KorvoView& v, korvo_ui::Context& cx, const tolka_chat::ChatThread& thread) {
  calls::open_chat_thread(v, cx, thread);
  cx.notify();
}

void open_search(KorvoView& v, korvo_ui::Context& cx) {
  calls::open_search(v, cx);
  cx.notify();
}

}  // namespace korvo::gui::overview
