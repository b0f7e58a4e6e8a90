/*
 * Settles a download in one blocking call: a path is chosen, the person is asked about it, and
 * only after a yes is the folder created and the caller's destination replaced. Asking comes
 * before any change on disk, so a refusal leaves no empty folder behind. The asker is passed in,
 * which keeps the decision apart from the message box.
 */
#include "korvo/gui/browser_web/downloads.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <system_error>

#include "korvo_client/log.h"

namespace korvo::gui::browser_web {
namespace {

namespace log = korvo_client::log;
constexpr std::string_view kLogTarget = "browser";

// False as well when no application object exists yet.
bool on_ui_thread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

bool MessageBoxAsker::ask(const browser::DownloadQuestion& question) {
  QMessageBox box;
  box.setIcon(QMessageBox::Question);
  box.setText(QString::fromStdString(question.message));
  box.setInformativeText(QString::fromStdString(question.informative));
  QPushButton* download = box.addButton("Download", QMessageBox::AcceptRole);
  box.addButton("Cancel", QMessageBox::RejectRole);
  box.setDefaultButton(download);
  // Runs a nested event loop, so other UI events are handled before ask() returns.
  box.exec();
  return box.clickedButton() == download;
}

std::filesystem::path downloads_folder() {
  const char* home = std::getenv("HOME");
  // HOME is checked first, so without it the desktop's own location is not consulted.
  if (home == nullptr) return "Downloads";
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!desktop.isEmpty()) return desktop.toStdString();
  return std::filesystem::path(home) / "Downloads";
}

bool confirm_download(std::string_view address, std::filesystem::path& destination,
                      DownloadAsker& asker, const std::filesystem::path& folder) {
  const browser::DownloadChoice choice =
      browser::choose_download(address, destination.string(), folder);
  const std::string name = choice.path.filename().string();
  // The thread test comes first and short-circuits, so no widget is made off the UI thread.
  if (!on_ui_thread() || !asker.ask(browser::download_question(address, choice))) {
    log::info(kLogTarget, "download declined", {{"name", name}});
    return false;
  }
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(choice.path.parent_path(), ec);
  if (ec) {
    log::warn(kLogTarget, "could not create the downloads directory", {{"error", ec.message()}});
    return false;
  }
  destination = choice.path;
  return true;
}

}  // namespace korvo::gui::browser_web
