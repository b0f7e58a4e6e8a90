// korvo/gui/browser/web_view_host.h — what the window's render asks of the native side of its
// browser tabs: building a tab's web view inside the window, and the page zoom, the rounded
// corners and the agent shield of one that is built. The program installs the Qt WebEngine host;
// windows without one (tests, a build without web views) keep a host that builds nothing. UI
// thread.
//   host.build(tab, "https://example.com", window);   // tab.view stays empty on failure
//   if (tab.view) host.set_zoom(tab, 0.5);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "korvo/ctl/page_op.h"

namespace korvo_ui {
class Element;
class Window;
}  // namespace korvo_ui

namespace korvo::ctl {
class ReplySlot;
}

namespace korvo::gui::browser {

struct BrowserTab;

class WebViewHost {
 public:
  virtual ~WebViewHost() = default;
  // Makes `tab.view`, loading `address`, as a child of `window`; a view that cannot be built
  // leaves the tab without one, and the host logs why.
  virtual void build(BrowserTab& tab, std::string address, korvo_ui::Window& window) = 0;
  // The following act on a tab whose view this host built, and do nothing otherwise.
  // Sets the page zoom (1: the page's own size).
  virtual void set_zoom(BrowserTab& tab, double zoom) = 0;
  // Rounds all four corners, or only the bottom-right one, by `radius` px; 0: square.
  virtual void round_corners(BrowserTab& tab, float radius, bool all_corners) = 0;
  // Raises the agent shield over the view, or takes it off.
  virtual void set_shield(BrowserTab& tab, bool on) = 0;
  // Runs an agent's page operation as a script call in the tab's page; `slot` is answered by the
  // page, or with why the call could not run. This default reaches no page and says so.
  virtual void start_page_call(BrowserTab& tab, const ctl::PageOp& op,
                               std::shared_ptr<ctl::ReplySlot> slot);
  // Reloads the tab's page.
  virtual void reload(BrowserTab&) {}
  // Lent: the agent page script runs in the open page and in each later document. Not lent:
  // later documents get it only when an agent opened the tab.
  virtual void set_lent(BrowserTab&, bool) {}
  // Puts the page of `tab` into `box`, the element it fills; false when this host has no page
  // to place there (the box stays empty).
  virtual bool place_page(const BrowserTab&, korvo_ui::Element&) { return false; }
  // The desktop's default web browser by name, once known; none by default. Never blocks.
  virtual std::optional<std::string> default_browser_name() const { return std::nullopt; }
};

}  // namespace korvo::gui::browser
