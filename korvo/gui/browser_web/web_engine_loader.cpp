#include "korvo/gui/browser_web/web_engine_loader.h"

#include <dlfcn.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QOpenGLContext>

#include <optional>
#include <system_error>

#include "korvo_client/log.h"

QT_BEGIN_NAMESPACE
// Qt's setter of the context every other one shares with: declared in a private header that is
// not installed, and declared so by Qt WebEngine itself. The engine hands its pages' textures to
// the window through that context.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace korvo::gui::browser_web {
namespace {

constexpr const char* kModuleName = "korvo-web-engine.so";

// What Qt WebEngine sets up while the application is made, when it is loaded before: loaded
// after, it finds it done.
void share_opengl_contexts() {
  if (QOpenGLContext::globalShareContext() == nullptr) {
    auto* context = new QOpenGLContext(QCoreApplication::instance());  // lives with the app
    context->create();
    qt_gl_set_global_share_context(context);
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::expected<const WebEngineModule*, std::string> load() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("the program's own path is unknown: " + error.message());
  const std::filesystem::path path = web_engine_module_path(program);
  share_opengl_contexts();
  // Kept for the life of the process: its pages and their threads outlive any one use.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::unexpected(std::string(::dlerror()));
  auto* entry = reinterpret_cast<const WebEngineModule* (*)()>(::dlsym(handle, kWebEngineEntry));
  if (entry == nullptr) return std::unexpected(path.string() + ": no " + kWebEngineEntry);
  return entry();
}

}  // namespace

std::filesystem::path web_engine_module_path(const std::filesystem::path& program) {
  return program.parent_path().parent_path() / "lib" / "korvo" / kModuleName;
}

std::expected<const WebEngineModule*, std::string> load_web_engine() {
  static std::optional<std::expected<const WebEngineModule*, std::string>> loaded;
  if (!loaded) {
    loaded = load();
    if (!loaded->has_value()) {
      korvo_client::log::warn("korvo::gui::browser_web", "the web engine could not be loaded",
                              {{"error", loaded->error()}});
    }
  }
  return *loaded;
}

}  // namespace korvo::gui::browser_web
