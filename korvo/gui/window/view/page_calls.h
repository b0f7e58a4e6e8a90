// korvo/gui/window/view/page_calls.h — what one part of the window asks of another: each call goes
// to the part that answers it (window_parts.h, PageCalls) and does nothing when no part does, so a
// caller never names the part that answers. They live in a namespace of their own, so that a
// part's own function of the same name is never ambiguous with them. UI thread.
//   calls::refresh_home_choices(view);  calls::open_in_files(view, cx, path);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/github_route.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo_index::model {
struct IndexedSession;
}  // namespace korvo_index::model

namespace korvo_client::diff {
enum class DiffLayer;
}  // namespace korvo_client::diff

namespace korvo::gui {
namespace files {
struct FilesTab;
}  // namespace files
namespace jobs {
struct AgentModels;
}  // namespace jobs
namespace tolka_chat {
struct ChatThread;
}  // namespace tolka_chat
namespace style {
struct Rgba;
}  // namespace style

class KorvoView;
struct NotesSurfaceView;

}  // namespace korvo::gui

namespace korvo::gui::calls {

void refresh_home_choices(KorvoView& view);
void take_agent_models(KorvoView& view, jobs::AgentModels models);
void load_agent_choices(KorvoView& view, const std::string& machine);
// The Files tab's tree; none while no part keeps one.
const files::FilesTab* files_tab(const KorvoView& view);
void open_in_files(KorvoView& view, korvo_ui::Context& cx, const std::string& path);
void show_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path);
void load_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path);
void select_diff_file(KorvoView& view, korvo_ui::Context& cx, korvo_client::diff::DiffLayer layer,
                      const std::string& path);
// The Markdown notes' elements over a surface's review; none while no part draws them.
std::vector<korvo_ui::Element> md_notes_bar(KorvoView& view, korvo_ui::Window& window,
                                            const NotesSurfaceView& surface);
// An empty element while no part draws one.
korvo_ui::Element render_browser_badge(KorvoView& view, bool selected);
// 0 while no part forwards ports.
std::size_t active_forwards(const KorvoView& view);
void spawn_index_update(KorvoView& view);
void run_search(KorvoView& view);
void open_index(KorvoView& view);
void read_session_index(KorvoView& view);
// False while no part refreshes the overview.
bool spawn_overview_refresh(KorvoView& view, korvo_ui::Context& cx);
void github_navigate(KorvoView& view, korvo_ui::Context& cx, github::GithubRoute route);
void spawn_session_resume(KorvoView& view, korvo_ui::Context& cx,
                          const korvo_index::model::IndexedSession& session, bool fork);
// An empty element while no part draws it.
korvo_ui::Element render_search_consent(KorvoView& view);
void show_overview(KorvoView& view, korvo_ui::Context& cx);
void open_search(KorvoView& view, korvo_ui::Context& cx);
void open_insights(KorvoView& view, korvo_ui::Context& cx);
// The tasks page as its list, or with `board` as the orchestration board.
void open_tasks_page(KorvoView& view, korvo_ui::Context& cx, bool board);
void open_mission_page(KorvoView& view, korvo_ui::Context& cx);
void open_automations_page(KorvoView& view, korvo_ui::Context& cx);
// An empty element while no part draws one.
korvo_ui::Element render_home_composer(KorvoView& view, korvo_ui::Window& window);
// A chat text as the chat page draws it; plain text in `color` at sizes[2] while no part does.
korvo_ui::Element render_chat_rich_text(KorvoView& view, std::string_view text,
                                        const style::Rgba& color,
                                        const std::array<float, 5>& sizes);
void open_chat_from_notification(KorvoView& view, korvo_ui::Context& cx, std::string_view name);
void open_chat_thread(KorvoView& view, korvo_ui::Context& cx, const tolka_chat::ChatThread& thread);
// False while no part shows chats.
bool chat_thread_shown(const KorvoView& view, const tolka_chat::ChatThread& thread);
// The contact's removal button's click (none while no part removes contacts).
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> chat_contact_remove(
    const KorvoView& view, std::string contact);
void toggle_browser_sidebar(KorvoView& view, korvo_ui::Context& cx);
void take_opened_folder(KorvoView& view, const std::string& machine, const std::string& path);
void open_workspace_from_home(KorvoView& view, korvo_ui::Context& cx);
// The statistics page's machine picker: its button's click (it does nothing while no part
// answers), and an option's choice (none: all machines).
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> stats_machine_menu_click(
    KorvoView& view);
void choose_stats_machine(KorvoView& view, korvo_ui::Context& cx,
                          const std::optional<std::string>& machine);

}  // namespace korvo::gui::calls
