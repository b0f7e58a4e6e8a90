// korvo/gui/browser/web_view.h — what a browser tab asks of the web view that renders its page.
// The native view behind it lives with the web view code; the tab model and the window's address
// operations see only this, so that they run and are tested without a display. UI thread.
//   if (tab.view) tab.view->load("about:blank");
#pragma once

#include <string_view>

namespace korvo::gui::browser {

// The standard editing commands the window forwards into a page.
enum class EditAction { Copy, Paste, SelectAll };

class WebView {
 public:
  virtual ~WebView() = default;

  // Starts loading `address`; load errors are the page's own business.
  virtual void load(std::string_view address) = 0;
  // Runs `script` in the page without waiting for its result; errors are dropped.
  virtual void run_script(std::string_view script) = 0;
  // Gives the keyboard back to the window, so that the window's own fields take the keys.
  virtual void release_keyboard() = 0;
  // Whether the keyboard is inside the page (the native view or a view within it has focus).
  virtual bool has_keyboard() const = 0;
  // Sends the editing command into the page, where the focused element handles it.
  virtual void edit(EditAction action) = 0;
  // While the window handles a key that the page handed it first: sends the key on into the
  // page and answers true. False for any other key (one the page already passed back unused).
  virtual bool forward_routed_key() { return false; }
  // Shows the page while its tab is on screen; hidden, it keeps its page and waits off screen.
  virtual void set_visible(bool) {}
};

}  // namespace korvo::gui::browser
