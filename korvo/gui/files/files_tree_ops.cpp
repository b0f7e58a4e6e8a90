// korvo/gui/files/files_tree_ops.cpp — opening tree entries, the entry menu, uploads and the
// machine the tab follows.
#include "korvo/gui/files/files_tree_ops.h"

#include <utility>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/image_kind.h"
#include "korvo/gui/files/tab_upkeep.h"
#include "korvo/gui/files/tree_texts.h"
#include "korvo/gui/highlight/language_table.h"
#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"

namespace korvo::gui::files {
namespace {

using korvo_client::files::OpenTarget;

// Shown in the tab itself rather than handed to the daemon.
bool opens_in_tab(const std::string& path, OpenTarget target) {
  // Markdown opens in the tab for every target, a pane included. Images and known text do so only
  // as a preview: a double click on a .txt file goes past this to the daemon.
  if (highlight::is_markdown_path(path)) return true;
  if (target != OpenTarget::Preview) return false;
  return files::image_kind(path) != files::ImageKind::None ||
         highlight::is_known_text_path(std::filesystem::path(path));
}

// The changed file's diff becomes what the Changes tab shows, as one step of the history.
void show_change(KorvoView& v, korvo_ui::Context& cx,
                 const korvo_client::files::ChangedFile& change) {
  // The place to go back to has to be read before the tab switches, or the history step would lead
  // from Changes to itself.
  right_sidebar::Location before = right_sidebar_tab_key(v);
  const RightSidebarTab old_tab = v.right_sidebar.tab;
  v.right_sidebar.tab = RightSidebarTab::Changes;
  // Focus moves to the sidebar only when it is open, so a closed one does not take it.
  v.overlays.right_sidebar_focused = v.layout_motion.open;
  v.shell.ports().files_neighbours->diff_refresh(v, cx, static_cast<std::uint8_t>(change.layer),
                                                 change.path);
  // The second key is read after the tab and the diff have been set, so it describes where the
  // user has arrived.
  v.right_sidebar.history.push(std::move(before), right_sidebar_tab_key(v));
  // The layout is saved only when the tab really switched; going from one diff to another saves
  // nothing.
  if (v.right_sidebar.tab != old_tab) save_right_sidebar_layout(v);
  cx.notify();
}

}  // namespace

// Folder-style endings are dropped first, since the lookup among the changed files needs the exact
// path: "/w/a.txt//" becomes "/w/a.txt".
void files_open_entry(KorvoView& v, korvo_ui::Context& cx, std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  files_open_file(v, cx, std::string(path), OpenTarget::Preview);
}

void files_open_file(KorvoView& v, korvo_ui::Context& cx, std::string path, OpenTarget target) {
  // Comes before the changed files are looked at, so a changed Markdown file opens as a document
  // and not as a diff.
  if (opens_in_tab(path, target)) {
    v.shell.ports().files_neighbours->show_document(v, cx, path);
    return;
  }
  // A changed file that the tab doesn't show itself leads to its diff whatever the target, so
  // asking for a pane gives the diff as well.
  const auto& changed = v.pages.get<files::FilesView>().tab.changes.files;
  if (auto change = changed.find(path); change != changed.end()) {
    show_change(v, cx, change->second);
    return;
  }
  // The daemon's address and the machine are worked out here and moved into the job, so a later
  // switch of endpoint can't redirect an opening already under way.
  started_or_toast(v, cx,
                   jobs::start_job(v.results->files.tx, [control = control_target(v, v.endpoint),
                                                         machine = files::Machine::of(v.endpoint),
                                                         path = std::move(path), target]() mutable {
                     return jobs::open_in_daemon(std::move(control), std::move(machine),
                                                 std::move(path), target);
                   }));
}

void files_entry_menu(KorvoView& v, korvo_ui::Context& cx, std::string path, bool is_folder,
                      bool is_root) {
  // The target carries the endpoint's key along with the path, as the same path can exist on
  // several machines.
  open_workspace_menu(
      v, cx, FileEntryTarget{endpoint_key(v.endpoint), std::move(path), is_folder, is_root});
}

void files_upload(KorvoView& v, korvo_ui::Context& cx, std::vector<std::string> paths,
                  std::optional<std::string> destination) {
  const files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  // A destination the caller gave wins; without one the tree's root is used, and before the first
  // listing there is neither, so the upload ends with an error.
  if (!destination && tab.tree) destination = tab.tree->root;
  if (!destination) return show_error(v, cx, "The file tree has not loaded yet");
  // Resolved before the start message, so an upload that can't reach its host shows just the error
  // and never claims to have begun.
  auto host = remote_read_target(v, v.endpoint);
  if (!host) return show_error(v, cx, std::move(host.error()));
  // Has to come before the job is built, which moves both the paths and the destination away.
  show_info(v, cx, files::upload_start_text(paths, files::last_component(*destination)));
  // An empty upload still runs: its empty report rescans the tree.
  started_or_toast(
      v, cx,
      jobs::start_job(v.results->files.tx,
                      [host = *std::move(host), machine = files::Machine::of(v.endpoint),
                       paths = std::move(paths), destination = *std::move(destination)]() mutable {
                        return jobs::upload(std::move(host), std::move(machine), std::move(paths),
                                            std::move(destination));
                      }));
}

// Runs the step with a document that has unsaved edits set aside, so the step can't drop it, and
// puts it back afterwards over whatever the step left. A document without edits stays in place and
// may be closed by the step. The result is the step's own.
bool keeping_dirty_document(KorvoView& v, const std::function<bool()>& step) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  std::optional<files::OpenDoc> kept;
  if (files_doc_dirty(v)) kept = std::exchange(tab.doc, std::nullopt);
  const bool changed = step();
  if (kept) tab.doc = std::move(kept);
  return changed;
}

// Drops the document's view state only when the step closed a document it could see; with none
// before, there is nothing to forget.
void forget_closed_document(FilesView& files, bool had_doc) {
  if (had_doc && !files.tab.doc) files.document.reset();
}

bool files_sync_machine(KorvoView& v) {
  return keeping_dirty_document(v, [&] {
    FilesView& files = v.pages.get<files::FilesView>();
    // Read inside the step on purpose: a document with unsaved edits is already set aside here, so
    // this is false and its view state survives the change of machine along with it.
    const bool had_doc = files.tab.doc.has_value();
    if (!files::sync_machine(files.tab, files::Machine::of(v.endpoint))) return false;
    forget_closed_document(files, had_doc);
    return true;
  });
}

}  // namespace korvo::gui::files
