#include "korvo/gui/browser_web/tab_web_view.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtWebEngineCore/QWebEngineDownloadRequest>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEngineNewWindowRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <utility>

#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser_web/downloads.h"
#include "korvo/gui/browser_web/page_channel.h"
#include "korvo/gui/browser_web/script_result.h"
#include "korvo/platform/native_view.h"
#include "korvo_client/log.h"
#include "korvo_ui/window_host.h"
#include "web_view_element/key_route.h"
#include "web_view_element/native_web_view.h"

namespace korvo::gui::browser_web {
namespace {

namespace log = korvo_client::log;
using browser::TabEvent;
using browser::TabEventQueue;
namespace tab_event = browser::tab_event;

constexpr std::string_view kLogTarget = "browser";
// The person's profile: its storage name and folder under the client's configuration folder.
constexpr const char* kPersonProfileName = "korvo-browser";
constexpr const char* kPersonProfileFolder = "browser";

QString qstring(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// One persistent profile for every tab of the person, made on first use and kept for the
// process (the first configuration folder asked for holds it). Without a folder nothing is
// stored: the profile is off the record rather than written beside the working directory.
QWebEngineProfile& person_profile(const std::filesystem::path& config_dir) {
  static QPointer<QWebEngineProfile> profile;
  if (profile) return *profile;
  if (config_dir.empty()) {
    profile = new QWebEngineProfile(QCoreApplication::instance());
    return *profile;
  }
  profile = new QWebEngineProfile(kPersonProfileName, QCoreApplication::instance());
  const QString root = QString::fromStdString((config_dir / kPersonProfileFolder).string());
  profile->setPersistentStoragePath(root);
  profile->setCachePath(root + "/cache");
  return *profile;
}

QWebEnginePage::WebAction web_action(browser::EditAction action) {
  switch (action) {
    case browser::EditAction::Copy:
      return QWebEnginePage::Copy;
    case browser::EditAction::Paste:
      return QWebEnginePage::Paste;
    case browser::EditAction::SelectAll:
      return QWebEnginePage::SelectAll;
  }
  return QWebEnginePage::NoWebAction;
}

// The six handlers, in their fixed order. Each touches only the tab's inspection state and
// event queue, one lock at a time.
void connect_handlers(QWebEnginePage& page, QWebEngineProfile& profile,
                      std::shared_ptr<browser::InspectState> inspect,
                      std::shared_ptr<TabEventQueue> events, const WebViewSettings& settings) {
  install_page_channel(page, [inspect](std::string body) { inspect->on_message(body); });

  QObject::connect(&page, &QWebEnginePage::loadingChanged, &page,
                   [inspect, events](const QWebEngineLoadingInfo& info) {
                     const std::string url = info.url().toString().toStdString();
                     if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                       inspect->on_navigated();
                       browser::push_tab_event(*events, TabEvent{tab_event::Url{url}});
                       return;
                     }
                     inspect->answer_load_waiters(url);
                     browser::push_tab_event(*events, TabEvent{tab_event::Url{url}});
                     browser::push_tab_event(*events, TabEvent{tab_event::Loaded{}});
                   });

  QObject::connect(&page, &QWebEnginePage::titleChanged, &page,
                   [inspect, events](const QString& title) {
                     inspect->set_title(title.toStdString());
                     browser::push_tab_event(*events, TabEvent{tab_event::Title{title.toStdString()}});
                   });

  // Never opened here: the window opens the address as a tab. A request nobody opens is denied.
  QObject::connect(&page, &QWebEnginePage::newWindowRequested, &page,
                   [events](QWebEngineNewWindowRequest& request) {
                     browser::push_tab_event(
                         *events,
                         TabEvent{tab_event::OpenTab{request.requestedUrl().toString().toStdString()}});
                   });

  // The person's profile serves every person's tab: each page takes only its own downloads.
  std::shared_ptr<DownloadAsker> asker = settings.asker;
  if (!asker) asker = std::make_shared<MessageBoxAsker>();
  const std::filesystem::path folder =
      settings.downloads.empty() ? downloads_folder() : settings.downloads;
  QObject::connect(
      &profile, &QWebEngineProfile::downloadRequested, &page,
      [page = &page, asker, folder](QWebEngineDownloadRequest* request) {
        if (request->page() != page) return;
        const std::string url = request->url().toString().toStdString();
        std::filesystem::path destination =
            std::filesystem::path(request->downloadDirectory().toStdString()) /
            request->downloadFileName().toStdString();
        if (!confirm_download(url, destination, *asker, folder)) {
          request->cancel();
          return;
        }
        request->setDownloadDirectory(QString::fromStdString(destination.parent_path().string()));
        request->setDownloadFileName(QString::fromStdString(destination.filename().string()));
        QObject::connect(request, &QWebEngineDownloadRequest::isFinishedChanged, request,
                         [request, url] {
                           if (!request->isFinished()) return;
                           if (request->state() != QWebEngineDownloadRequest::DownloadCompleted) {
                             log::warn(kLogTarget, "download failed", {{"url", url}});
                           }
                         });
        request->accept();
      });
}

}  // namespace

void insert_agent_script(QWebEnginePage& page, std::string_view source) {
  if (source.empty()) return;
  if (!page.scripts().find(QString::fromLatin1(kAgentScriptName)).isEmpty()) return;
  QWebEngineScript script;
  script.setName(QString::fromLatin1(kAgentScriptName));
  script.setSourceCode(QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  page.scripts().insert(script);
}

void remove_agent_script(QWebEnginePage& page) {
  for (const QWebEngineScript& script :
       page.scripts().find(QString::fromLatin1(kAgentScriptName))) {
    page.scripts().remove(script);
  }
}

TabWebView::TabWebView(korvo_ui::Entity<web_view_element::WebView> entity, QWebEngineView* view)
    : entity_(std::move(entity)),
      view_(view),
      route_(std::make_unique<web_view_element::KeyRoute>(
          *view, [focus = entity_->focus_handle()](QWidget& host) {
            // The keys go to the window first; they must reach its root through the page's
            // own focus, not through a field that had the window's focus before.
            if (auto* window_host = dynamic_cast<korvo_ui::WindowHost*>(&host)) {
              focus.focus(window_host->window());
            }
          })) {}

// The route goes first (it filters the view's events); the entity's drop hides the view, and
// the view, with its page and an agent tab's profile, is deleted once control is back in the
// event loop.
TabWebView::~TabWebView() { route_.reset(); }

QWebEngineView* TabWebView::view() const { return view_.data(); }

QWebEnginePage* TabWebView::page() const { return view_ ? view_->page() : nullptr; }

void TabWebView::load(std::string_view address) {
  if (view_) view_->load(QUrl(qstring(address)));
}

void TabWebView::run_script(std::string_view script) {
  if (view_) view_->page()->runJavaScript(qstring(script), QWebEngineScript::MainWorld);
}

void TabWebView::release_keyboard() { entity_->native().release_focus(); }

bool TabWebView::has_keyboard() const { return platform::native_view_has_focus(view_); }

// Only called while this page holds the keyboard: the command goes to its focused element, as
// the application's focused web view would send it, whichever window is active now.
void TabWebView::edit(browser::EditAction action) {
  if (view_) view_->page()->triggerAction(web_action(action));
}

bool TabWebView::forward_routed_key() { return route_->forward_key(); }

void TabWebView::set_visible(bool visible) { entity_->set_visible(visible); }

korvo_ui::Element TabWebView::render() const { return web_view_element::render_web_view(entity_); }

TabWebView* as_tab_web_view(browser::WebView* view) { return dynamic_cast<TabWebView*>(view); }

void build_web_view(browser::BrowserTab& tab, std::string address, korvo_ui::App& app,
                    const WebViewSettings& settings) {
  if (tab.view) {
    tab.view->load(address);
    return;
  }
  const QUrl url(QString::fromStdString(address));
  if (!url.isValid()) {
    log::warn(kLogTarget, "could not create the webview", {{"error", url.errorString().toStdString()}});
    return;
  }
  // An agent's tab shares no cookies or storage with any other tab.
  QWebEngineProfile* own_profile = tab.access.opened_by_agent ? new QWebEngineProfile() : nullptr;
  QWebEngineProfile& profile = own_profile ? *own_profile : person_profile(settings.config_dir);
  auto view = std::make_unique<QWebEngineView>(settings.parent);
  view->hide();
  auto* page = new QWebEnginePage(&profile, view.get());
  view->setPage(page);
  // Made after the page, so deleted after it, with the view.
  if (own_profile) own_profile->setParent(view.get());
  connect_handlers(*page, profile, tab.inspect, tab.events, settings);
  // After the channel's shim: the agent script posts through window.ipc from its first line.
  if (tab.access.opened_by_agent || tab.access.lent) insert_agent_script(*page, settings.agent_script);
  view->load(url);

  QWebEngineView* raw = view.get();
  auto native = std::make_shared<web_view_element::WidgetNativeView>(std::move(view));
  auto entity = korvo_ui::Entity<web_view_element::WebView>::create(app, std::move(native));
  tab.location = std::move(address);
  tab.view = std::shared_ptr<TabWebView>(new TabWebView(std::move(entity), raw));
}

void evaluate_call(QWebEnginePage& page, std::string_view script,
                   std::shared_ptr<browser::InspectState> inspect, std::uint64_t id) {
  page.runJavaScript(qstring(script), QWebEngineScript::MainWorld,
                     [inspect = std::move(inspect), id](const QVariant& result) {
                       if (script_did_not_run(result)) inspect->fail_call(id, kScriptDidNotRun);
                     });
}

}  // namespace korvo::gui::browser_web
