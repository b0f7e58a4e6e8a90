// korvo/gui/files/files_doc_results.cpp — the document's worker answers and periodic checks.
#include "korvo/gui/files/files_doc_results.h"

#include <chrono>
#include <utility>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/files/tree_texts.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/whole_seconds.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/log.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;

constexpr std::string_view kDocLogTarget = "korvo::gui::files_doc_results";
constexpr std::chrono::seconds kStampEveryActive{3};
constexpr std::chrono::seconds kStampEveryInactive{15};

void doc_toast(KorvoView& v, Context& cx, gui::ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
}

// The open document with `path`, read from `machine`; null otherwise. The document's own machine
// counts, not the tab's: a dirty document stays open on the machine it came from.
files::OpenDoc* doc_for(KorvoView& v, std::string_view path, const files::Machine& machine) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->path != path || doc->machine != machine) return nullptr;
  return &*doc;
}

std::string file_name_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

bool files_text_loaded(KorvoView& v, Context& cx, jobs::Document& loaded) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (doc && doc->machine == loaded.machine && doc->generation == loaded.generation) {
    if (loaded.text) {
      korvo_client::read::TextFile& file = *loaded.text;
      doc->content =
          files::DocText::make(std::move(file.text), file.truncated, file.replaced, doc->path,
                               v.pages.get<files::FilesView>().markdown_renderer);
    } else {
      doc->content = files::DocFailed{std::move(loaded.text.error())};
    }
    doc->disk_stamp = std::move(loaded.stamp);
    ++doc->revision;
    doc->newer_stamp.reset();
  }
  files_resume_editing(v, cx);
  return true;
}

bool files_stamp_checked(KorvoView& v, Context& cx, jobs::Stamp& checked) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->path != checked.path) return false;
  doc->stamp_check_running = false;
  if (doc->machine != checked.machine || doc->revision != checked.revision) return false;
  if (!checked.stamp) {
    korvo_client::log::debug(kDocLogTarget, "cannot check the open file",
                             {{"path", doc->path}, {"error", checked.stamp.error()}});
    return false;
  }
  const std::string& stamp = *checked.stamp;
  if (stamp == doc->disk_stamp || stamp == doc->newer_stamp) return false;
  if (!files_doc_dirty(v)) {
    const std::string name = file_name_of(doc->path);
    files_reload(v, cx);
    doc_toast(v, cx, gui::ToastLevel::Info, "Reloaded " + name + ": it changed on disk");
  } else {
    doc->newer_stamp = stamp;
  }
  return true;
}

bool files_saved(KorvoView& v, Context& cx, jobs::Saved& saved) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  files::OpenDoc* doc = doc_for(v, saved.path, saved.machine);
  // A save for no open document still reports, for the machine the tab shows.
  if (doc == nullptr && !files::machine_matches(tab.machine, saved.machine)) return false;
  const bool ok = !saved.error;
  if (doc != nullptr) {
    if (ok) {
      doc->disk_stamp = std::move(saved.stamp);
      ++doc->revision;
      doc->newer_stamp.reset();
    }
    if (files::Editing* session = doc->session()) {
      doc->saving = false;
      if (ok) session->saved_text = saved.text;
    }
  }
  std::optional<files::PendingAction> action = std::exchange(tab.after_save, std::nullopt);
  const std::string name = file_name_of(saved.path);
  if (!ok) {
    doc_toast(v, cx, gui::ToastLevel::Error, "Could not save " + name + ": " + *saved.error);
    return true;
  }
  tab.last_refresh.reset();
  doc_toast(v, cx, gui::ToastLevel::Success, "Saved " + name);
  // Typing after the question was answered keeps the document: the action is dropped.
  if (action && !files_doc_dirty(v)) files_resume_action(v, cx, std::move(*action));
  return true;
}

bool files_preview_loaded(KorvoView& v, jobs::PreviewLoaded& loaded) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->machine != loaded.machine || doc->generation != loaded.generation) {
    return false;
  }
  if (!loaded.image) return false;
  if (const auto* failed = std::get_if<files::PreviewFailed>(&loaded.image->image)) {
    doc->content = files::DocFailed{failed->message};
  } else {
    doc->content = std::move(loaded.image);
  }
  return true;
}

bool files_index_copy_loaded(KorvoView& v, Context&, jobs::IndexCopyLoaded& loaded) {
  files::OpenDoc* doc = doc_for(v, loaded.path, loaded.machine);
  if (doc == nullptr) return false;
  std::optional<std::string> copy;
  if (loaded.text) {
    copy = std::move(loaded.text->text);
  } else {
    korvo_client::log::debug(kDocLogTarget, "no index copy for the editor's marks",
                             {{"path", doc->path}, {"error", loaded.text.error()}});
  }
  if (files::DocText* text = doc->text()) text->diff.reset();
  if (doc->session() != nullptr) {
    v.pages.get<files::FilesWindow>().editor.update(
        [&](text_input::TextInput& editor, Context& ecx) { editor.set_diff_base(copy, ecx); });
  }
  doc->index_copy = std::move(copy);
  return true;
}

void files_narrow_sidebar(KorvoView& v, Context& cx) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  if (tab.doc || !tab.sidebar_widened) return;
  tab.sidebar_widened = false;
  v.layout_motion.widen_right_sidebar(false, 0, cx.app().now());
  if (cx.app().reduced_motion()) v.layout_motion.stop();
}

void files_request_index_copy(KorvoView& v, Context& cx) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  if (!tab.doc || tab.doc->text() == nullptr) return;
  files::OpenDoc& doc = *tab.doc;
  std::optional<std::string> key;
  if (auto entry = tab.changes.files.find(doc.path); entry != tab.changes.files.end()) {
    key = entry->second.fingerprint;
  }
  if (doc.index_key && *doc.index_key == key) return;
  doc.index_key = std::move(key);
  auto host = remote_read_target(v, doc.machine.endpoint());
  if (!host) {
    korvo_client::log::debug(kDocLogTarget, "cannot read the editor's index copy",
                             {{"path", doc.path}, {"error", host.error()}});
    return;
  }
  started_or_toast(v, cx,
                   jobs::start_job(v.results->files.tx, [host = *std::move(host),
                                                         machine = doc.machine, path = doc.path] {
                     return jobs::index_copy(host, machine, path);
                   }));
}

void files_check_stamp(KorvoView& v, Context& cx, bool app_active) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->text() == nullptr || !doc->disk_stamp || doc->stamp_check_running) return;
  if (doc->session() != nullptr && doc->saving) return;
  const Instant now = cx.app().now();
  const auto every = app_active ? kStampEveryActive : kStampEveryInactive;
  if (doc->last_stamp_check && whole_seconds(*doc->last_stamp_check, now) < every) return;
  auto host = remote_read_target(v, doc->machine.endpoint());
  if (!host) return;
  doc->last_stamp_check = now;
  doc->stamp_check_running = true;
  auto started = jobs::start_job(
      v.results->files.tx,
      [host = *std::move(host), machine = doc->machine, path = doc->path,
       revision = doc->revision] { return jobs::stamp_only(host, machine, path, revision); });
  if (!started_or_toast(v, cx, started)) doc->stamp_check_running = false;
}

}  // namespace korvo::gui::files
