/*
 * Carries out desktop requests with Qt's clipboard and file panels, xdg-open and the sound player.
 * The clipboard and panel methods first check that a suitable Qt application exists and otherwise
 * do nothing, so the code also runs headless. The panels answer later through a callback, and a
 * URL is opened on its own thread, so a failure there reaches only the log. The class keeps no
 * state between calls.
 */
#include "korvo/gui/window/session/desktop_requests.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/panes/paste_image.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/log.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

namespace log = korvo_client::log;
constexpr std::string_view kDesktopLogTarget = "korvo::gui::desktop_requests";

class SystemDesktop final : public DesktopRequests {
 public:
  void write_clipboard(const std::string& text) override {
    // A window without a GUI application (a headless test) has no clipboard to write.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  }

  // Each kind is tested separately, so one copy can give up to three items: files, text and one
  // image.
  std::vector<ClipboardItem> read_clipboard() override {
    std::vector<ClipboardItem> items;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return items;
    // The clipboard keeps ownership of this object, so it is only read here and never deleted.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return items;
    if (data->hasUrls()) {
      ClipboardFiles files;
      for (const QUrl& url : data->urls()) {
        // URLs that are not local files are skipped: two local files and one web link give two
        // paths.
        if (url.isLocalFile()) files.paths.emplace_back(url.toLocalFile().toStdString());
      }
      // Without this check, a clipboard holding only web links would report an empty list of
      // files.
      if (!files.paths.empty()) items.emplace_back(std::move(files));
    }
    if (data->hasText()) items.emplace_back(ClipboardText{data->text().toStdString()});
    // X offers one picture in many formats; each is the same image, so the first accepted
    // format stands for it (fetching a format makes its owner convert the picture).
    for (const QString& format : data->formats()) {
      // Decided by the format's name alone, before any image bytes are fetched.
      if (!extension_for(format.toStdString())) continue;
      const QByteArray bytes = data->data(format);
      items.emplace_back(ClipboardImage{format.toStdString(),
                                        std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
      // Stops after one image, even when further accepted formats follow.
      break;
    }
    return items;
  }

  void open_url(const std::string& url) override {
    if (!korvo_client::surface::openable_url(url)) {
      // The refused URL itself is left out of the log.
      log::warn(kDesktopLogTarget, "refused to open a URL that is not http, https or mailto");
      return;
    }
    // xdg-open can wait for the browser it starts; that wait belongs on a thread of its own.
    auto started = jobs::spawn_job([url] {
      // `url` is a copy held by the closure, since open_url may return before this runs. A missing
      // result means xdg-open did not start; a result without success means it ran and failed, and
      // its standard error is logged.
      auto done = korvo_client::child_process::run(korvo_client::Command("xdg-open").arg(url));
      if (!done) {
        log::warn(kDesktopLogTarget, "xdg-open could not be started",
                  {{"error", done.error().message()}});
      } else if (!done->success()) {
        log::warn(kDesktopLogTarget, "xdg-open failed", {{"stderr", done->stderr_text()}});
      }
    });
    if (!started)
      log::warn(kDesktopLogTarget, "no thread to open a URL", {{"error", started.error()}});
  }

  // The gui:: qualifier picks the free function; a bare play_cue would name this method and call
  // itself without end.
  void play_cue(CueKind cue, CueStyle style) override { gui::play_cue(cue, style); }

  void choose_save_path(const std::filesystem::path& folder, const std::string& suggested_name,
                        std::function<void(std::filesystem::path)> on_chosen) override {
    // QFileDialog is a widget, so this asks for a QApplication where the clipboard needs only a
    // QGuiApplication. Without one, on_chosen is never called.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    // open() keeps the event loop running while the panel is up; the panel deletes itself.
    auto* panel = new QFileDialog(nullptr, QString(),
                                  QString::fromStdString((folder / suggested_name).string()));
    // The panel has no parent to delete it, so this attribute is what frees it after a choice or a
    // cancel.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    // Allows a name that does not exist yet, as a new download needs.
    panel->setFileMode(QFileDialog::AnyFile);
    // The callback moves into the connection and lives as long as the panel, well after this
    // method has returned.
    QObject::connect(panel, &QFileDialog::fileSelected,
                     [on_chosen = std::move(on_chosen)](const QString& file) {
                       on_chosen(std::filesystem::path(file.toStdString()));
                     });
    panel->open();
  }
  void choose_upload_paths(
      std::function<void(std::vector<std::filesystem::path>)> on_chosen) override {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    auto* panel = new QFileDialog(nullptr);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Gives the panel a name by which it can be found among the application's widgets.
    panel->setObjectName("korvo-files-upload-panel");
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setLabelText(QFileDialog::Accept, "Upload");
    // The plural signal delivers the whole selection at once, so on_chosen runs once for three
    // files, not three times.
    QObject::connect(panel, &QFileDialog::filesSelected,
                     [on_chosen = std::move(on_chosen)](const QStringList& files) {
                       std::vector<std::filesystem::path> paths;
                       // Qt's size is signed while reserve takes an unsigned one, hence the cast.
                       paths.reserve(static_cast<std::size_t>(files.size()));
                       for (const QString& file : files) paths.emplace_back(file.toStdString());
                       on_chosen(std::move(paths));
                     });
    panel->open();
  }
};

}  // namespace

std::shared_ptr<DesktopRequests> system_desktop_requests() {
  // Each call makes a new object; as it holds no state, several can be used side by side.
  return std::make_shared<SystemDesktop>();
}

}  // namespace korvo::gui
