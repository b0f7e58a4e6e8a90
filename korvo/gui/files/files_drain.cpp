// korvo/gui/files/files_drain.cpp — the Files tab's pump step: the workers' answers applied by
// kind, the folded sets saved, then, while the tab is on show, the machine followed and the tree
// polled; and the tree refresh it starts.
#include "korvo/gui/files/files_drain.h"

#include <utility>

#include "korvo/gui/files/files_doc_results.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/files/tab_upkeep.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/surface.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;
using Now = files::Clock::time_point;

// Changes and History give way to Files when the session's first active workspace has no git
// branch, or none is active: the sidebar then shows the Files tab.
bool falls_back_to_files(const KorvoView& v) {
  if (!v.screen) return true;
  for (const auto& workspace : v.screen->workspaces) {
    if (workspace.active) return !workspace.branch;
  }
  return true;
}

// The periodic checks run only while the sidebar shows the Files tab.
bool files_on_show(const KorvoView& v) {
  if (!v.layout_motion.open) return false;
  switch (v.right_sidebar.tab) {
    case RightSidebarTab::Files:
      return true;
    case RightSidebarTab::Changes:
    case RightSidebarTab::History:
      return falls_back_to_files(v);
    default:
      return false;
  }
}

void toast(KorvoView& v, Context& cx, files::ToastLevel level, std::string text) {
  v.toasts.push(static_cast<gui::ToastLevel>(level), std::nullopt, std::move(text), cx.app().now());
}

bool matches(const KorvoView& v, const files::Machine& made_for) {
  return files::machine_matches(v.pages.get<files::FilesView>().tab.machine, made_for);
}

bool refreshed(KorvoView& v, jobs::RefreshRows& r, Now now) {
  FilesView& files = v.pages.get<files::FilesView>();
  files::end_refresh(files.tab);  // counted even when the answer is then dropped
  if (!matches(v, r.machine)) return false;
  return keeping_dirty_document(v, [&] {
    const bool had_doc = files.tab.doc.has_value();
    const bool changed = files::apply_refresh(files.tab, r.generation, std::move(r.tree), now);
    forget_closed_document(files, had_doc);  // a new root closes a saved document
    return changed;
  });
}

// The daemon could not open a file: the tree shows why until the next good refresh.
bool opened_externally(KorvoView& v, jobs::FilesOpenOutcome& o) {
  if (!o.error || !matches(v, o.machine)) return false;
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  if (tab.tree_error == o.error) return false;
  tab.tree_error = std::move(o.error);
  return true;
}

korvo_ui::Modifiers click_modifiers(std::uint8_t code) {
  korvo_ui::Modifiers mods;
  mods.shift = (code & korvo_client::kModShift) != 0;
  mods.control = (code & korvo_client::kModControl) != 0;
  mods.alt = (code & korvo_client::kModAlt) != 0;
  mods.super_key = (code & korvo_client::kModSuper) != 0;
  return mods;
}

// A path under a Ctrl-click, checked on the window's machine (not the tab's): a file opens in the
// tab; anything else was a plain click after all and reaches the session as a press and a release.
bool link_checked(KorvoView& v, Context& cx, jobs::PathToOpen& found) {
  if (!found.click || found.click->machine != v.endpoint) return false;
  if (found.is_file) {
    files_open_entry(v, cx, found.path);
    return true;
  }
  using Kind = korvo_client::MouseKind::Kind;
  const GridCell cell{found.click->col, found.click->row};
  const korvo_ui::Modifiers mods = click_modifiers(found.click->modifiers);
  for (const Kind kind : {Kind::Down, Kind::Up}) {
    send_mouse_report(v, {kind, korvo_client::MouseButton::Left}, false, cell, mods);
  }
  return false;
}

bool uploaded(KorvoView& v, Context& cx, jobs::UploadDone& done) {
  auto toasts = files::upload_toasts(done.report);
  for (auto& [level, text] : toasts) toast(v, cx, level, std::move(text));
  // Another machine's upload still reports, but its tree is not on show.
  if (matches(v, done.machine)) files_refresh(v, cx, files::RefreshRescan{});
  return !toasts.empty();
}

bool downloaded(KorvoView& v, Context& cx, jobs::DownloadDone& done) {
  if (done.saved) {
    toast(v, cx, files::ToastLevel::Success,
          "Downloaded " + std::string(files::last_component(*done.saved)));
  } else {
    toast(v, cx, files::ToastLevel::Error, std::move(done.saved.error()));
  }
  return true;
}

std::optional<files::EntryChange> entry_change_of(jobs::EntryOperation::Kind kind) {
  using Kind = jobs::EntryOperation::Kind;
  switch (kind) {
    case Kind::Created:
      return files::EntryChange::Created;
    case Kind::Renamed:
      return files::EntryChange::Renamed;
    case Kind::Deleted:
      return files::EntryChange::Deleted;
    case Kind::Failed:
      break;
  }
  return std::nullopt;
}

bool entry_changed(KorvoView& v, Context& cx, jobs::EntryOperation& op) {
  const auto change = entry_change_of(op.kind);
  if (!change) {
    toast(v, cx, files::ToastLevel::Error, std::move(op.text));
    return true;
  }
  toast(v, cx, files::ToastLevel::Success, files::entry_done_text(*change, op.text));
  if (!matches(v, op.machine)) return true;
  FilesView& files = v.pages.get<files::FilesView>();
  const bool had_doc = files.tab.doc.has_value();
  files::EntryFollowUp follow = files::entry_follow_up(files.tab, *change, op.text, op.old_path);
  forget_closed_document(files, had_doc);  // a deleted document closes without a question
  if (follow.load && files_doc_dirty(v)) {
    // Unsaved edits move with the file: the editor session stays, the path follows.
    files.tab.doc->path = *follow.load;
    files.document = std::move(follow.load);
  } else if (follow.load) {
    v.shell.ports().files_neighbours->load_document(v, cx, *follow.load);
  }
  files_persist_folded(v);
  files_refresh(v, cx, std::move(follow.refresh));
  return true;
}

// One answer applied; true when the window must be redrawn. File lists and staged versions are
// other views' answers and pass untouched here.
bool apply_files_message(KorvoView& v, Context& cx, jobs::FilesMessage message, Now now) {
  return std::visit(korvo_client::Overloaded{
                        [&](jobs::RefreshRows& r) { return refreshed(v, r, now); },
                        [&](jobs::Document& d) { return files_text_loaded(v, cx, d); },
                        [&](jobs::Stamp& s) { return files_stamp_checked(v, cx, s); },
                        [&](jobs::Saved& s) { return files_saved(v, cx, s); },
                        [&](jobs::PreviewLoaded& p) { return files_preview_loaded(v, p); },
                        [&](jobs::IndexCopyLoaded& i) { return files_index_copy_loaded(v, cx, i); },
                        [&](jobs::FilesOpenOutcome& o) { return opened_externally(v, o); },
                        [&](jobs::PathToOpen& p) { return link_checked(v, cx, p); },
                        [&](jobs::UploadDone& u) { return uploaded(v, cx, u); },
                        [&](jobs::DownloadDone& d) { return downloaded(v, cx, d); },
                        [&](jobs::EntryOperation& e) { return entry_changed(v, cx, e); },
                        [&](jobs::FileListing& l) { return apply_quick_open_listing(v, l); },
                        [](auto&) { return false; },
                    },
                    message);
}

}  // namespace

bool files_refresh(KorvoView& v, Context& cx, files::RefreshKind kind) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  const auto* expand = std::get_if<files::RefreshExpand>(&kind);
  const std::optional<std::string> folder =
      expand != nullptr ? std::optional(expand->folder) : std::nullopt;
  const std::uint32_t generation = files::begin_refresh(tab, cx.app().now());
  auto started = jobs::start_job(v.results->files.tx, [target = control_target(v, v.endpoint),
                                                       machine = files::Machine::of(v.endpoint),
                                                       kind = std::move(kind),
                                                       generation]() mutable {
    return jobs::refresh_tree(std::move(target), std::move(machine), std::move(kind), generation);
  });
  if (started_or_toast(v, cx, started)) return true;
  // Nothing will answer: the poll may start the next refresh, and no loading rows wait.
  files::end_refresh(tab);
  if (folder && tab.expanding && tab.expanding->path == *folder) {
    tab.expanding.reset();
    tab.update_visible_rows();
  }
  return false;
}

void files_persist_folded(KorvoView& v) {
  auto changed =
      files::folded_to_save(v.pages.get<files::FilesView>().tab, v.settings.files_folded);
  if (!changed) return;
  v.settings.files_folded = std::move(*changed);
  v.save_settings();
}

bool files_drain_results(KorvoView& v, Context& cx) {
  bool changed = false;
  const Now now = cx.app().now();
  files_narrow_sidebar(v, cx);
  while (auto message = v.results->files.rx.try_recv()) {
    if (apply_files_message(v, cx, std::move(*message), now)) changed = true;
  }
  files_persist_folded(v);
  files_request_index_copy(v, cx);
  if (!files_on_show(v)) return changed;
  if (files_sync_machine(v)) changed = true;
  files_check_stamp(v, cx, app_active());
  if (files::tree_poll_due(v.pages.get<files::FilesView>().tab, now, app_active())) {
    files_refresh(v, cx, files::RefreshPlain{});
  }
  return changed;
}

}  // namespace korvo::gui::files
