/*
 * Forwards requests from one part of the window to the handler another part has put in the shell's
 * PageCalls table, where an entry may be null. Each wrapper reaches the table through the view's
 * shell, tests its entry and calls it with the wrapper's own arguments. Requests that return
 * nothing go through run, which drops them silently when the entry is null; those that return a
 * value test the entry themselves and supply a neutral result. No entry is kept between calls, so
 * each call sees the table as it stands.
 */
#include "korvo/gui/window/view/page_calls.h"

#include <utility>

#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::calls {
namespace {

// Returns a reference into the shell's parts, so the table is not copied for each lookup.
const PageCalls& hooks(const KorvoView& v) { return v.shell.parts().calls; }

// Runs the call when a part answers it.
template <class Call, class... Args>
void run(Call call, Args&&... args) {
  // Forwarding keeps a moved argument an rvalue, so a handler can take over the models or the
  // route without a copy. Any result of the handler is discarded, which is why the wrappers that
  // return something do not use run.
  if (call != nullptr) call(std::forward<Args>(args)...);
}

}  // namespace

void refresh_home_choices(KorvoView& v) { run(hooks(v).refresh_home_choices, v); }

void take_agent_models(KorvoView& v, jobs::AgentModels models) {
  run(hooks(v).take_agent_models, v, std::move(models));
}

void load_agent_choices(KorvoView& v, const std::string& machine) {
  run(hooks(v).load_agent_choices, v, machine);
}

const files::FilesTab* files_tab(const KorvoView& v) {
  // A null result does not tell a missing handler from a handler that has no tree to give, so
  // callers must test the pointer either way.
  return hooks(v).files_tab != nullptr ? hooks(v).files_tab(v) : nullptr;
}

std::vector<korvo_ui::Element> md_notes_bar(KorvoView& v, korvo_ui::Window& window,
                                            const NotesSurfaceView& surface) {
  // An empty vector lets the caller append or loop over the result without a test of its own.
  if (hooks(v).md_notes_bar == nullptr) return {};
  return hooks(v).md_notes_bar(v, window, surface);
}

void take_opened_folder(KorvoView& v, const std::string& machine, const std::string& path) {
  run(hooks(v).take_opened_folder, v, machine, path);
}

void open_workspace_from_home(KorvoView& v, korvo_ui::Context& cx) {
  run(hooks(v).open_workspace_from_home, v, cx);
}

std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> stats_machine_menu_click(
    KorvoView& v) {
  // An empty std::function converts to false; invoking it directly would throw
  // std::bad_function_call, so test it first.
  if (hooks(v).stats_machine_menu_click == nullptr) return {};
  // The handler gets the weak handle, not the reference, because the click it returns runs later,
  // when the view may already be gone.
  return hooks(v).stats_machine_menu_click(v.self);
}

void choose_stats_machine(KorvoView& v, korvo_ui::Context& cx,
                          const std::optional<std::string>& machine) {
  run(hooks(v).choose_stats_machine, v, cx, machine);
}

void open_in_files(KorvoView& v, korvo_ui::Context& cx, const std::string& path) {
  run(hooks(v).open_in_files, v, cx, path);
}

void show_document(KorvoView& v, korvo_ui::Context& cx, const std::string& path) {
  run(hooks(v).show_document, v, cx, path);
}

void load_document(KorvoView& v, korvo_ui::Context& cx, const std::string& path) {
  run(hooks(v).load_document, v, cx, path);
}

void select_diff_file(KorvoView& v, korvo_ui::Context& cx, korvo_client::diff::DiffLayer layer,
                      const std::string& path) {
  run(hooks(v).select_diff_file, v, cx, layer, path);
}

korvo_ui::Element render_browser_badge(KorvoView& v, bool selected) {
  // The fallback is an empty div, so the caller can add the result as a child in either case.
  return hooks(v).browser_badge != nullptr ? hooks(v).browser_badge(v, selected) : korvo_ui::div();
}

std::size_t active_forwards(const KorvoView& v) {
  return hooks(v).active_forwards != nullptr ? hooks(v).active_forwards(v) : 0;
}

void spawn_index_update(KorvoView& v) { run(hooks(v).spawn_index_update, v); }
void run_search(KorvoView& v) { run(hooks(v).run_search, v); }
void open_index(KorvoView& v) { run(hooks(v).open_index, v); }
void read_session_index(KorvoView& v) { run(hooks(v).read_session_index, v); }
bool spawn_overview_refresh(KorvoView& v, korvo_ui::Context& cx) {
  // The && stops at a null entry. False therefore means either that no handler is set or that the
  // handler itself returned false.
  return hooks(v).spawn_overview_refresh != nullptr && hooks(v).spawn_overview_refresh(v, cx);
}

void github_navigate(KorvoView& v, korvo_ui::Context& cx, github::GithubRoute route) {
  run(hooks(v).github_navigate, v, cx, std::move(route));
}

void spawn_session_resume(KorvoView& v, korvo_ui::Context& cx,
                          const korvo_index::model::IndexedSession& session, bool fork) {
  run(hooks(v).spawn_session_resume, v, cx, session, fork);
}

korvo_ui::Element render_search_consent(KorvoView& v) {
  return hooks(v).render_search_consent != nullptr ? hooks(v).render_search_consent(v)
                                                   : korvo_ui::div();
}

void show_overview(KorvoView& v, korvo_ui::Context& cx) { run(hooks(v).show_overview, v, cx); }
void open_search(KorvoView& v, korvo_ui::Context& cx) { run(hooks(v).open_search, v, cx); }
void open_insights(KorvoView& v, korvo_ui::Context& cx) { run(hooks(v).open_insights, v, cx); }

void open_tasks_page(KorvoView& v, korvo_ui::Context& cx, bool board) {
  run(hooks(v).open_tasks_page, v, cx, board);
}

void open_mission_page(KorvoView& v, korvo_ui::Context& cx) {
  run(hooks(v).open_mission_page, v, cx);
}

void open_automations_page(KorvoView& v, korvo_ui::Context& cx) {
  run(hooks(v).open_automations_page, v, cx);
}

korvo_ui::Element render_chat_rich_text(KorvoView& v, std::string_view text,
                                        const style::Rgba& color,
                                        const std::array<float, 5>& sizes) {
  // The handler gets all five sizes, while the fallback below uses just the third: with sizes {10,
  // 12, 14, 18, 24} the plain text is drawn at 14 px.
  if (hooks(v).chat_rich_text != nullptr) return hooks(v).chat_rich_text(v, text, color, sizes);
  return korvo_ui::div()
      .w_full()
      .whitespace_normal()
      .text_size(korvo_ui::px(sizes[2]))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text(std::string(text)));
}

korvo_ui::Element render_home_composer(KorvoView& v, korvo_ui::Window& window) {
  return hooks(v).render_home_composer != nullptr ? hooks(v).render_home_composer(v, window)
                                                  : korvo_ui::div();
}

void open_chat_from_notification(KorvoView& v, korvo_ui::Context& cx, std::string_view name) {
  // The name is only a view of the caller's characters, so a handler that needs it after this call
  // must copy it.
  run(hooks(v).open_chat_from_notification, v, cx, name);
}

void open_chat_thread(KorvoView& v, korvo_ui::Context& cx, const tolka_chat::ChatThread& thread) {
  run(hooks(v).open_chat_thread, v, cx, thread);
}

bool chat_thread_shown(const KorvoView& v, const tolka_chat::ChatThread& thread) {
  // With no handler a thread counts as not shown, whichever thread is asked about.
  return hooks(v).chat_thread_shown != nullptr && hooks(v).chat_thread_shown(v, thread);
}

std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> chat_contact_remove(
    const KorvoView& v, std::string contact) {
  if (hooks(v).chat_contact_remove == nullptr) return {};
  // The contact is owned by this call and moved on, so the returned click need not depend on the
  // caller's string. The view goes along as its weak handle, as for the machine menu.
  return hooks(v).chat_contact_remove(v.self, std::move(contact));
}

void toggle_browser_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  run(hooks(v).toggle_browser_sidebar, v, cx);
}

}  // namespace korvo::gui::calls
