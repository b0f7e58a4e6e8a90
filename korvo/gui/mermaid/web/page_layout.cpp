/*
 * Turns diagram source into SVG text by running the bundled renderer in a hidden web page. A
 * worker queues its request to the UI thread and sleeps; there a host, made on first use, feeds
 * the page one request at a time and wakes the worker when a message with the matching id arrives.
 * Results and the quitting flag are shared under one mutex, while the queue, the page and its
 * profile are used on the UI thread. A request whose wait runs out is withdrawn, and a page stuck
 * on it is replaced. Calling layout on the UI thread would block the very events that bring the
 * answer.
 */
#include "korvo/gui/mermaid/web/page_layout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "korvo/gui/browser_web/page_channel.h"
#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/mermaid/web/bundle_resource.h"
#include "korvo/gui/mermaid/web/page_script.h"
#include "korvo_ui/internal/tsan_handoff.h"

namespace korvo::gui::mermaid {

extern const char* const kDrawScript;

namespace {

// The policy allows inline styles and no other source; the renderer still runs because it is
// injected as a page script, not loaded by the document.
constexpr const char* kPageHtml =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'; script-src 'none'; img-src 'none'; font-src 'none'; "
    "connect-src 'none'; media-src 'none'; frame-src 'none'; form-action 'none'; "
    "base-uri 'none'\"></head><body></body></html>";

// Shared by the worker and the host: the worker may time out and return while the host still holds
// the request.
struct Request {
  std::uint64_t id = 0;
  std::string source;
  DiagramTheme theme;
  bool done = false;
  std::expected<std::string, std::string> result = std::unexpected(std::string());
};

class Host;

// What the workers and the UI thread share; `mutex` guards all of it and every request.
struct Shared {
  std::mutex mutex;
  std::condition_variable answered;
  bool quitting = false;
  Host* host = nullptr;  // alive while set; cleared under the mutex before it goes
  // Ids are not reused, which lets abandon and on_message tell a late call about an old request
  // from the current one.
  std::uint64_t next_id = 1;
};

// Refuses every request but the page's own document: scripts come in as page scripts, so the
// page needs nothing from any address.
class RefuseAll final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // setHtml loads its content as a data: URL, so that one main-frame load must pass; a data: URL
    // for a frame or an image is still blocked.
    const bool page = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
                      info.requestUrl().scheme() == QLatin1String("data");
    info.block(!page);
  }
};

// The page loads its document once; it opens no window and goes nowhere.
class DiagramPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool main_frame) override {
    // The first main-frame data: load is the one setHtml starts; after it even another data: URL
    // is refused, so a link in a diagram cannot replace the page.
    if (loaded_once_ || !main_frame || url.scheme() != QLatin1String("data")) return false;
    loaded_once_ = true;
    return true;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}

 private:
  bool loaded_once_ = false;
};

QWebEngineScript page_script(const char* name, const QString& source) {
  QWebEngineScript script;
  script.setName(QString::fromLatin1(name));
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  // runJavaScript uses the main world by default, so the draw call sees what these scripts define.
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

QString bundled_renderer() {
  register_bundle_resource();
  QFile file(QStringLiteral(":/korvo/mermaid/mermaid.min.js"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The page and the queue, on the UI thread.
class Host final : public QObject {
 public:
  explicit Host(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { quit(); });
  }
  ~Host() override { quit(); }

  void enqueue(std::shared_ptr<Request> request) {
    queue_.push_back(std::move(request));
    pump();
  }

  // A worker stopped waiting for `id`: a page still busy with it is stuck, so it goes.
  void abandon(std::uint64_t id) {
    // Say 5 is being drawn and 6 is queued. Abandoning 6 only takes it off the queue; abandoning 5
    // drops the page, and pump makes a new one for 6. If 5 was answered just before this call,
    // nothing matches and the page stays.
    std::erase_if(queue_, [id](const auto& r) { return r->id == id; });
    if (current_ && current_->id == id) {
      current_.reset();
      drop_page();
      pump();
    }
  }

 private:
  void pump() {
    if (current_ || queue_.empty() || quit_) return;
    if (!page_) make_page();
    // Until the document has loaded, the request stays at the head of the queue; loadFinished
    // calls pump again.
    if (!loaded_) return;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    page_->runJavaScript(draw_call(current_->id, current_->source, current_->theme));
  }

  void make_page() {
    // The profile is set up once and kept when a page is dropped; only the page is made anew.
    if (!profile_) {
      profile_ = new QWebEngineProfile(this);  // no storage name: off the record
      profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
      profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
      profile_->setUrlRequestInterceptor(new RefuseAll(profile_));
      QWebEngineSettings* s = profile_->settings();
      for (auto off : {QWebEngineSettings::AutoLoadImages, QWebEngineSettings::LocalStorageEnabled,
                       QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                       QWebEngineSettings::LocalContentCanAccessFileUrls,
                       QWebEngineSettings::JavascriptCanOpenWindows,
                       QWebEngineSettings::JavascriptCanAccessClipboard,
                       QWebEngineSettings::PluginsEnabled, QWebEngineSettings::WebGLEnabled,
                       QWebEngineSettings::DnsPrefetchEnabled,
                       QWebEngineSettings::AutoLoadIconsForPage,
                       QWebEngineSettings::NavigateOnDropEnabled,
                       QWebEngineSettings::PdfViewerEnabled}) {
        s->setAttribute(off, false);
      }
    }
    page_ = new DiagramPage(profile_, this);
    browser_web::install_page_channel(*page_, [this, page = QPointer<QWebEnginePage>(page_)](
                                                  std::string body) {
      // A late message from a dropped page must not reach the request now being drawn on its
      // successor.
      if (page == page_) on_message(body);
    });
    page_->scripts().insert(page_script("korvo-mermaid", renderer_));
    page_->scripts().insert(page_script("korvo-mermaid-draw", QString::fromUtf8(kDrawScript)));
    QObject::connect(page_, &QWebEnginePage::loadFinished, this,
                     [this, page = QPointer<QWebEnginePage>(page_)](bool) {
                       if (page != page_) return;
                       loaded_ = true;
                       pump();
                     });
    page_->setHtml(QString::fromLatin1(kPageHtml));
  }

  void drop_page() {
    // The event loop deletes the page later, but page_ is cleared at once, so pump can make the
    // next page straight away.
    if (page_) page_->deleteLater();
    page_ = nullptr;
    loaded_ = false;
  }

  void on_message(const std::string& body) {
    const QJsonObject message =
        QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    // A message without an id reads as -1, which matches no request, as ids count up from 1.
    if (!current_ || message.value("id").toInteger(-1) != static_cast<qint64>(current_->id)) {
      return;
    }
    std::expected<std::string, std::string> result = std::unexpected(std::string());
    if (message.value("svg").isString()) {
      result = message.value("svg").toString().toStdString();
    } else {
      result = std::unexpected(message.value("error").toString("no answer").toStdString());
    }
    {
      // The worker tests `done` under this same mutex, so it cannot see it set before the result
      // is in place.
      std::lock_guard lock(shared_->mutex);
      current_->result = std::move(result);
      current_->done = true;
    }
    shared_->answered.notify_all();
    current_.reset();
    pump();
  }

  void quit() {
    if (quit_) return;
    quit_ = true;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->quitting = true;
      // Cleared under the mutex, so that no worker posts an abandon to a host that has shut down.
      shared_->host = nullptr;
    }
    shared_->answered.notify_all();
    queue_.clear();
    current_.reset();
    // The page goes before its profile, since Qt WebEngine needs a profile to outlive its pages.
    delete page_;
    page_ = nullptr;
    delete profile_;
    profile_ = nullptr;
  }

  std::shared_ptr<Shared> shared_;
  QString renderer_ = bundled_renderer();
  QWebEngineProfile* profile_ = nullptr;
  QWebEnginePage* page_ = nullptr;
  bool loaded_ = false;
  bool quit_ = false;
  std::deque<std::shared_ptr<Request>> queue_;
  std::shared_ptr<Request> current_;
};

// The page's host, made on the UI thread on first use.
Host& host_of(const std::shared_ptr<Shared>& shared) {
  {
    std::lock_guard lock(shared->mutex);
    if (shared->host) return *shared->host;
  }
  // Built without the lock; no second host can slip in between, because the calls that lead here
  // run one after another on the UI thread.
  auto* host = new Host(shared);
  host->setParent(qApp);
  std::lock_guard lock(shared->mutex);
  shared->host = host;
  return *host;
}

class PageLayout final : public DiagramLayout {
 public:
  PageLayout(std::shared_ptr<Shared> shared, std::chrono::milliseconds wait)
      : shared_(std::move(shared)), wait_(wait) {}

  std::expected<std::string, std::string> layout(std::string_view source,
                                                 const DiagramTheme& theme) override {
    auto request = std::make_shared<Request>();
    request->source = std::string(source);
    request->theme = theme;
    // Held from before the post until wait_for releases it, so the answer cannot be set and
    // announced before this worker is waiting.
    std::unique_lock lock(shared_->mutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (shared_->quitting || !app) return std::unexpected("the application is quitting");
    request->id = shared_->next_id++;
    // Qt's queue hands the call over behind locks ThreadSanitizer cannot see: the call is marked.
    QMetaObject::invokeMethod(
        app,
        korvo_ui::internal::HandedOffCall(
            [shared = shared_, request] { host_of(shared).enqueue(request); }),
        Qt::QueuedConnection);
    // The wait covers the time in the queue and the page's start as well as the drawing, so a
    // request behind a slow one can run out undrawn.
    const bool answered = shared_->answered.wait_for(
        lock, wait_, [&] { return request->done || shared_->quitting; });
    if (request->done) return std::move(request->result);
    if (!answered && !shared_->quitting && shared_->host) {
      const std::uint64_t id = request->id;
      // The held mutex keeps the host alive here. It is also the context object of the call, so Qt
      // discards the queued call if the host is destroyed first.
      Host* now = shared_->host;
      QMetaObject::invokeMethod(
          now, korvo_ui::internal::HandedOffCall([now, id] { now->abandon(id); }),
          Qt::QueuedConnection);
      return std::unexpected("the diagram page did not answer");
    }
    return std::unexpected("the application is quitting");
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::chrono::milliseconds wait_;
};

}  // namespace

std::shared_ptr<DiagramLayout> install_page_layout(std::chrono::milliseconds wait) {
  // Each call makes its own shared state, hence its own host and page; nothing starts until the
  // first request.
  return std::make_shared<PageLayout>(std::make_shared<Shared>(), wait);
}

const char* diagram_page_html() { return kPageHtml; }

}  // namespace korvo::gui::mermaid
