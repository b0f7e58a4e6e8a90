#include "korvo/gui/browser_web/page_channel.h"

#include <QtCore/QFile>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>

#include <utility>

namespace korvo::gui::browser_web {
namespace {

// The name pages never see: the shim hides it behind window.ipc.
constexpr const char* kChannelObjectName = "korvoIpc";

// Defines window.ipc at once; posts made before the channel connects wait in order.
constexpr const char* kShim = R"JS(
(function () {
  if (window.ipc) return;
  var queue = [], target = null;
  window.ipc = Object.freeze({
    postMessage: function (message) {
      message = String(message);
      if (target) target.postMessage(message); else queue.push(message);
    }
  });
  if (typeof QWebChannel === 'undefined' || !window.qt || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.korvoIpc;
    if (!target) return;
    for (var i = 0; i < queue.length; i++) target.postMessage(queue[i]);
    queue = [];
  });
})();
)JS";

}  // namespace

PageChannelObject::PageChannelObject(std::function<void(std::string)> on_message, QObject* parent)
    : QObject(parent), on_message_(std::move(on_message)) {}

void PageChannelObject::postMessage(const QString& message) {
  if (on_message_) on_message_(message.toStdString());
}

QString page_channel_script() {
  QFile client(":/qtwebchannel/qwebchannel.js");
  QString script;
  if (client.open(QIODevice::ReadOnly)) script = QString::fromUtf8(client.readAll());
  return script + "\n" + QString::fromUtf8(kShim);
}

void install_page_channel(QWebEnginePage& page, std::function<void(std::string)> on_message) {
  auto* channel = new QWebChannel(&page);
  // Owned by the channel: a page that manages to delete it only loses its own channel.
  auto* object = new PageChannelObject(std::move(on_message), channel);
  channel->registerObject(kChannelObjectName, object);
  page.setWebChannel(channel, QWebEngineScript::MainWorld);

  QWebEngineScript script;
  script.setName("korvo-page-channel");
  script.setSourceCode(page_channel_script());
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  page.scripts().insert(script);
}

}  // namespace korvo::gui::browser_web
