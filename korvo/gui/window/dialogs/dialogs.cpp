// korvo/gui/window/dialogs/dialogs.cpp — the answers of the inline dialog's kinds that change a
// setting or the window itself (daemon_dialogs.cpp and host_dialogs.cpp answer the others;
// dialog_openers.cpp opens the dialog).
#include "korvo/gui/window/dialogs/dialogs.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/dialog_answers.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/session_labels.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/daemon_dialogs.h"
#include "korvo/gui/window/dialogs/host_dialogs.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;

// Longest name, label or tab name a person may type, in characters.
constexpr std::size_t kNameLimit = 40;

void answer(KorvoView& v, Context& cx, const RenameSession& k, const std::string& text) {
  if (scalar_count(text) > kNameLimit) {
    return show_error(v, cx, "session labels are capped at 40 characters");
  }
  set_session_label(v.settings, k.session, text);
  v.save_settings();
}

void answer(KorvoView& v, Context& cx, const RenameTab& k, const std::string& text) {
  if (scalar_count(text) > kNameLimit) {
    return show_error(v, cx, fmt::format("tab names are capped at {} characters", kNameLimit));
  }
  auto& tabs = v.lists.tabs;
  auto it = std::find_if(tabs.begin(), tabs.end(),
                         [&](const korvo_client::control::Tab& t) { return t.tab_id == k.tab_key; });
  if (it == tabs.end()) return;
  it->name = text;
  if (v.agent_feed) v.agent_feed->rename_tab(it->index, text);
}

void answer(KorvoView& v, Context& cx, const GoToLine&, const std::string& text) {
  const auto at = parse_line_column(text);
  if (!at) return show_error(v, cx, std::string(kLineNumberError));
  // A Markdown document shown as its preview goes to its source first.
  if (const auto& doc = v.pages.get<files::FilesView>().tab.doc;
      doc && highlight::is_markdown_path(doc->path) &&
      (!doc->session() || doc->mode == files::ViewMode::Preview)) {
    files::files_start_editing(v, cx);
  }
  // The document's editor lives in the right sidebar, which takes the keys with it.
  v.overlays.right_sidebar_focused = true;
  v.pages.get<files::FilesWindow>().editor.update([&](text_input::TextInput& editor, Context& ecx) {
    editor.go_to_line(static_cast<std::size_t>(at->line), static_cast<std::size_t>(at->column),
                      ecx);
  });
}

}  // namespace

void submit_dialog(KorvoView& v, Context& cx) {
  std::optional<InlineDialog> dialog = std::exchange(v.menu_prompt, std::nullopt);
  if (!dialog) return;
  const std::string text = trim_answer(v.fields.dialog->shared_text->text());
  std::visit(
      [&](auto& kind) {
        if constexpr (requires { answer_on_host(v, cx, kind, text); }) {
          answer_on_host(v, cx, kind, text);
        } else if constexpr (requires { answer_in_daemon(v, cx, kind, text); }) {
          answer_in_daemon(v, cx, kind, text);
        } else {
          answer(v, cx, kind, text);
        }
      },
      dialog->kind);
  cx.notify();
}

}  // namespace korvo::gui
