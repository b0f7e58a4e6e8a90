// korvo/gui/browser_web/tab_web_view.h — a browser tab's web view on Qt WebEngine: the element
// entity the page area renders, the QWebEngineView inside it with its profile, page channel and
// handlers, and the browser model's WebView operations on it. build_web_view makes one; the tab
// holds it as its `view`. UI thread.
//   build_web_view(tab, "https://example.com", host, settings);
//   if (auto* web = as_tab_web_view(tab.view.get())) stage.child(web->render());
#pragma once

#include <QtCore/QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser_web/page_scripts.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "web_view_element/web_view.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace web_view_element {
class KeyRoute;
}

namespace korvo::gui::browser {
class InspectState;
}

namespace korvo::gui::browser_web {

class DownloadAsker;

// What every web view of a window is built with.
struct WebViewSettings {
  // The window's host widget, which web views become children of; null: the first frame that
  // renders the view gives it its parent.
  QWidget* parent = nullptr;
  // The person's tabs keep cookies and storage under this folder, shared by all of them.
  std::filesystem::path config_dir;
  // Injected into every document of a tab that agents may use; empty: none.
  std::string agent_script = std::string(agent_page_script());
  std::shared_ptr<DownloadAsker> asker;  // null: the modal QMessageBox
  std::filesystem::path downloads;       // empty: downloads_folder()
};

class TabWebView final : public browser::WebView {
 public:
  ~TabWebView() override;

  void load(std::string_view address) override;
  void run_script(std::string_view script) override;
  void release_keyboard() override;
  bool has_keyboard() const override;
  void edit(browser::EditAction action) override;
  bool forward_routed_key() override;
  void set_visible(bool visible) override;

  // The page area's element for this view.
  korvo_ui::Element render() const;
  const korvo_ui::Entity<web_view_element::WebView>& entity() const { return entity_; }
  QWebEngineView* view() const;
  QWebEnginePage* page() const;

 private:
  friend void build_web_view(browser::BrowserTab&, std::string, korvo_ui::App&,
                             const WebViewSettings&);
  TabWebView(korvo_ui::Entity<web_view_element::WebView> entity, QWebEngineView* view);

  korvo_ui::Entity<web_view_element::WebView> entity_;
  QPointer<QWebEngineView> view_;  // owned by the entity's native view
  std::unique_ptr<web_view_element::KeyRoute> route_;
};

// The tab's web view as built here, or null.
TabWebView* as_tab_web_view(browser::WebView* view);

// Loads `address` into the tab's web view, or builds one for it: an off-the-record profile of
// its own when an agent opened the tab, else the person's shared profile; the page channel; the
// agent script when agents may use the tab; then the handlers for page messages, loads, titles,
// new windows and downloads. The tab's `location` becomes the address.
void build_web_view(browser::BrowserTab& tab, std::string address, korvo_ui::App& app,
                    const WebViewSettings& settings);

// The agent page script as a start-up script of each later document of `page` (once), and
// taken out again.
inline constexpr const char* kAgentScriptName = "korvo-agent";
void insert_agent_script(QWebEnginePage& page, std::string_view source);
void remove_agent_script(QWebEnginePage& page);

// Runs a pending page call's script; a script the page did not run fails call `id`.
void evaluate_call(QWebEnginePage& page, std::string_view script,
                   std::shared_ptr<browser::InspectState> inspect, std::uint64_t id);

}  // namespace korvo::gui::browser_web
