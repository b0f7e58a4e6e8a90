// korvo/gui/files/files_panels.cpp — the Files tab's file panels: files to upload, and where a
// download goes. Each panel answers later on the UI thread; the answer's task holds the view
// weakly, so a window closed meanwhile ends it without effect.
#include <cstdlib>
#include <system_error>
#include <utility>

#include <QtCore/QStandardPaths>

#include "korvo/gui/files/files_tab_view.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/files/tree_texts.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::files {

// The panel answers after this call has returned, so the closure owns the destination. It is
// mutable because it moves the destination on into files_upload, which makes it good for one
// answer only.
void files_pick_upload(KorvoView& v, korvo_ui::Context&, std::optional<std::string> destination) {
  v.desktop->choose_upload_paths([self = v.self, destination = std::move(destination)](
                                     std::vector<std::filesystem::path> chosen) mutable {
    auto view = self.upgrade();
    if (!view) return;
    std::vector<std::string> paths;
    paths.reserve(chosen.size());
    for (auto& path : chosen) paths.push_back(path.string());
    view->update([&](KorvoView& v, korvo_ui::Context& cx) {
      files_upload(v, cx, std::move(paths), std::move(destination));
    });
  });
}

// Tries the user's download folder, then the system's temporary folder, then /tmp. A configured
// folder that does not exist is passed over, and errors land in `ec` instead of being thrown.
std::filesystem::path files_download_folder() {
  std::error_code ec;
  // Qt reads the XDG user folders (XDG_DOWNLOAD_DIR, else ~/Downloads).
  const QString xdg = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!xdg.isEmpty()) {
    std::filesystem::path downloads(xdg.toStdString());
    if (std::filesystem::is_directory(downloads, ec)) return downloads;
  }
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  // `ec` tells only about the temporary folder here, since that call resets it on success.
  return ec ? std::filesystem::path("/tmp") : temp;
}

// A folder arrives as an archive, so "/w/src" suggests "src.tar.gz", while the file "/w/a.txt"
// keeps the name "a.txt".
std::string files_download_name(const std::string& path, bool folder) {
  std::string name(files::last_component(path));
  if (folder) name += ".tar.gz";
  return name;
}

void files_download(KorvoView& v, korvo_ui::Context& cx, const FileEntryTarget& entry) {
  // The host is resolved before the panel opens: an endpoint that cannot be reached shows its
  // error and the user is not asked for a destination. The later answer uses this host even if the
  // window's endpoint has changed by then.
  auto host = endpoint_read_target(v, entry.endpoint);
  if (!host) return show_error(v, cx, std::move(host.error()));
  v.desktop->choose_save_path(
      files_download_folder(), files_download_name(entry.path, entry.folder),
      [self = v.self, host = *std::move(host), path = entry.path,
       folder = entry.folder](std::filesystem::path destination) {
        auto view = self.upgrade();
        if (!view) return;
        view->update([&](KorvoView& v, korvo_ui::Context& cx) {
          // The job captures copies because it may outlive this callback; its result goes to the
          // files channel, and the start result is handed to started_or_toast.
          started_or_toast(v, cx,
                           jobs::start_job(v.results->files.tx, [host, path, folder, destination] {
                             return jobs::download(host, path, folder, destination);
                           }));
        });
      });
}

}  // namespace korvo::gui::files
