// korvo/gui/browser_web/page_channel.h — the page-to-window message channel: `window.ipc` with
// one method, postMessage(text), which every page of a tab gets before its own scripts run. The
// shim queues posts until the channel is up, so a head script's first post arrives too. Page
// text is untrusted: it reaches the handler as one string and nothing else is exposed.
//   install_page_channel(*page, [inspect](std::string body) { inspect->on_message(body); });
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <string>

class QWebEnginePage;

namespace korvo::gui::browser_web {

// The object pages reach as the channel's only member.
class PageChannelObject final : public QObject {
  Q_OBJECT

 public:
  explicit PageChannelObject(std::function<void(std::string)> on_message, QObject* parent);

 public slots:
  void postMessage(const QString& message);

 private:
  std::function<void(std::string)> on_message_;
};

// The start-up script of every document of the page: Qt's channel client and the shim that
// defines window.ipc.postMessage at once.
QString page_channel_script();

// Gives `page` the channel (in the main world) and the start-up script; `on_message` gets every
// post, on the UI thread.
void install_page_channel(QWebEnginePage& page, std::function<void(std::string)> on_message);

}  // namespace korvo::gui::browser_web
