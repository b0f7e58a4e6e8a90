/*
 * Carries the browser model's decisions over to the window. Keys, tab selection and tab closing go
 * to the model, which changes the tabs and returns an effect; apply() then writes the address
 * field, moves the focus and asks for a redraw. The tabs, the address field and the sidebar's
 * keyboard flag are the shared state, and browser_on_show decides whether the sidebar may claim
 * the keyboard.
 */
#include "korvo/gui/browser/browser_chrome.h"

#include "korvo/gui/browser/browser_notes.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/tab_chrome.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::browser {
namespace {

using korvo_ui::Context;

void set_address_text(KorvoView& view, std::string_view text) {
  view.pages.get<browser::BrowserWindow>().address.update(
      [&](text_input::TextInput& field, Context& fcx) { field.set_text(text, fcx); });
}

// The window sends the typed keys on to the field only while the sidebar holds the keyboard;
// else they go to the panes.
bool focus_address_field(KorvoView& view) {
  // The model can refuse the focus, and then the window's keyboard flag stays as it was.
  if (!browser::focus_address(view.pages.get<browser::BrowserTabs>())) return false;
  if (browser_on_show(view)) view.overlays.right_sidebar_focused = true;
  return true;
}

void apply(KorvoView& view, const browser::ChromeEffect& effect, Context& cx) {
  // An absent text leaves the field alone, while an empty one clears it. Text comes before focus,
  // so the field already holds its new content when it gains the keyboard.
  if (effect.field_text) set_address_text(view, *effect.field_text);
  if (effect.focus_address) focus_address_field(view);
  // A focus request leads to a redraw even if the effect does not ask for one.
  if (effect.redraw || effect.focus_address) cx.notify();
}

}  // namespace

bool browser_on_show(const KorvoView& view) {
  return view.layout_motion.open && view.right_sidebar.tab == RightSidebarTab::Browser;
}

void browser_address_key(KorvoView& view, std::string_view key, Context& cx) {
  // The typed text is copied out before the model runs, so later writes to the field cannot change
  // what the model was given.
  const std::string typed = view.pages.get<browser::BrowserWindow>().address->shared_text->text();
  const browser::AddressKeyOutcome outcome = browser::address_key(
      view.pages.get<browser::BrowserTabs>(), key, typed, browser_on_show(view));
  // The same key may belong to the note composer instead of the address. In those two cases the
  // note functions do the work and the effect is not applied.
  switch (outcome.composer) {
    case browser::ComposerKey::None:
      apply(view, outcome.effect, cx);
      break;
    case browser::ComposerKey::AddNote:
      browser_note_add(view, cx);
      break;
    case browser::ComposerKey::DiscardPick:
      browser_discard_pick(view, cx);
      break;
  }
}

bool browser_forward_edit_action(KorvoView& view, browser::EditAction action) {
  return browser::forward_edit_action(view.pages.get<browser::BrowserTabs>(), browser_on_show(view),
                                      action);
}

void browser_focus_address(KorvoView& view, Context& cx) {
  if (focus_address_field(view)) cx.notify();
}

std::optional<korvo_ui::FocusHandle> browser_focus_target(const KorvoView& view) {
  // All three must hold: the Browser is on show, the sidebar has the keyboard, and the address is
  // being edited. If one fails, the field gets no window focus.
  if (!browser_on_show(view) || !view.overlays.right_sidebar_focused ||
      !view.pages.get<browser::BrowserTabs>().editing_address) {
    return std::nullopt;
  }
  return view.pages.get<browser::BrowserWindow>().address->focus;
}

void browser_show_address(KorvoView& view) {
  set_address_text(view, browser::shown_address(view.pages.get<browser::BrowserTabs>()));
}

void browser_select_tab(KorvoView& view, std::size_t index, Context& cx) {
  apply(view, browser::select_tab(view.pages.get<browser::BrowserTabs>(), index), cx);
}

void browser_close_tab(KorvoView& view, std::size_t index, Context& cx) {
  apply(view, browser::close_tab(view.pages.get<browser::BrowserTabs>(), index), cx);
}

void browser_run_script(KorvoView& view, std::string_view script) {
  if (const auto& web_view = view.pages.get<browser::BrowserTabs>().active_tab().view)
    web_view->run_script(script);
}

}  // namespace korvo::gui::browser
