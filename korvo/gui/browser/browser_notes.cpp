/*
 * Carries a page note from the annotate button to the tab's list and the page's badges. The active
 * tab is first picking, then holds a picked element, and then the composer either turns that into
 * a note or discards it. The tab holds the notes and the page only displays them, so adding,
 * removing or clearing is followed by the marking script. The picker script has to be injected
 * before it can be started, and changes to what the window shows end with a notify.
 */
#include "korvo/gui/browser/browser_notes.h"

#include <string>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/page_notes.h"
#include "korvo/gui/browser/picker_script.h"
#include "korvo/gui/browser/tab_chrome.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

using korvo_ui::Context;

// The guard makes start and stop do nothing in a page where the picker was not injected.
constexpr std::string_view kStartPicker = "window.__korvoNotes&&window.__korvoNotes.start()";
constexpr std::string_view kStopPicker = "window.__korvoNotes&&window.__korvoNotes.stop()";

void toast(KorvoView& v, Context& cx, std::string text) {
  v.toasts.push(ToastLevel::Info, std::nullopt, std::move(text), cx.app().now());
}

void empty_note_field(KorvoView& v) {
  v.pages.get<browser::BrowserWindow>().browser_note.update(
      [](text_input::TextInput& field, Context& fcx) { field.set_text("", fcx); });
}

void mark_notes(const browser::BrowserTab& tab, std::string_view url) {
  // Without a view there is no page to mark; the notes stay on the tab.
  if (tab.view) tab.view->run_script(browser::mark_notes_script(tab.notes, url));
}

}  // namespace

void browser_annotate_toggle(KorvoView& v, Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  const std::size_t index = tabs.active_index();
  const browser::BrowserTab& tab = tabs.active_tab();
  // Either state counts as on, so a second press ends the picking and also drops an element that
  // is waiting in the composer.
  if (tab.picking || tab.picked) {
    browser_notes_stop(v, index);
    browser_discard_pick(v, cx);
    cx.notify();
    return;
  }
  if (!tab.view) return toast(v, cx, "Open a page to annotate first");
  // Checked after the branch above, so annotating can still be switched off while an agent holds
  // the tab.
  if (tab.access.held) return toast(v, cx, "An agent is working in this tab");
  // Must be set before the start call: for a tab without notes, browser_notes_start returns early
  // unless picking is on.
  tabs.active_tab_mut().picking = true;
  browser_notes_start(v, index);
  cx.notify();
}

void browser_notes_start(KorvoView& v, std::size_t index) {
  // An index past the end is ignored.
  if (index >= v.pages.get<browser::BrowserTabs>().tabs.size()) return;
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().tabs[index];
  // A page gets no script while its tab is neither picking nor has notes.
  if (!tab.view || !(tab.picking || !tab.notes.empty())) return;
  // Comes before the start script, whose guard would otherwise turn it into a no-op.
  tab.view->run_script(browser::page_notes_script());
  mark_notes(tab, tab.location);
  if (tab.picking) tab.view->run_script(kStartPicker);
}

void browser_notes_stop(KorvoView& v, std::size_t index) {
  if (index >= v.pages.get<browser::BrowserTabs>().tabs.size()) return;
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().tabs[index];
  // Cleared even when the tab has no view, so a later browser_notes_start does not start the
  // picker again.
  tab.picking = false;
  if (tab.view) tab.view->run_script(kStopPicker);
}

void browser_focus_note(KorvoView& v, Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  if (!tabs.active_tab().picked) return;
  // The address field and the note field are both part of the chrome, so address editing ends
  // before the note takes the focus.
  tabs.editing_address = false;
  tabs.chrome_focused = true;
  // The page gives up the keyboard first; then the note field can take it.
  if (const auto& view = tabs.active_tab().view) view->release_keyboard();
  v.pages.get<browser::BrowserWindow>().browser_note->focus.focus(v.window);
  cx.notify();
}

bool browser_note_composer_open(const KorvoView& v) {
  return browser::note_composer_open(v.pages.get<browser::BrowserTabs>(), browser_on_show(v));
}

void browser_note_add(KorvoView& v, Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  browser::BrowserTab& tab = tabs.active_tab_mut();
  if (!tab.picked) return;
  const std::string typed = v.pages.get<browser::BrowserWindow>().browser_note->shared_text->text();
  // An empty note keeps the pick: the person goes on writing.
  if (korvo_client::unicode::trim_white_space(typed).empty()) return;
  // Moved out before the reset because the element and its url are still needed below.
  browser::PickedElement pick = std::move(*tab.picked);
  tab.picked.reset();
  // If add_note refuses, the toast says so; the pick is gone and the field is emptied in both
  // cases.
  if (browser::add_note(tab, pick, typed)) {
    if (tab.view) {
      tab.view->run_script(browser::page_notes_script());
      // Marks for the address stored with the pick, not for tab.location.
      mark_notes(tab, pick.url);
    }
  } else {
    toast(v, cx, std::string(browser::kNotesFullToast));
  }
  empty_note_field(v);
  tabs.editing_address = false;
  tabs.chrome_focused = false;
  cx.notify();
}

void browser_discard_pick(KorvoView& v, Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  tabs.active_tab_mut().picked.reset();
  empty_note_field(v);
  // The chrome keeps the focus while the address is being edited. browser_note_add differs here:
  // it ends the address editing too.
  if (!tabs.editing_address) tabs.chrome_focused = false;
  cx.notify();
}

void browser_note_remove(KorvoView& v, std::uint32_t n, Context& cx) {
  // When nothing was removed for n, the page is not marked again and no repaint is asked for.
  if (!browser::remove_note(v.pages.get<browser::BrowserTabs>().active_tab_mut(), n)) return;
  browser_notes_mark_again(v);
  cx.notify();
}

void browser_clear_notes(KorvoView& v, Context& cx) {
  browser::clear_notes(v.pages.get<browser::BrowserTabs>().active_tab_mut());
  // The marking script now runs with an empty list, so the page learns that the notes are gone.
  browser_notes_mark_again(v);
  cx.notify();
}

void browser_copy_notes(KorvoView& v, Context& cx) {
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab();
  // With no notes the clipboard keeps what it holds and no toast appears.
  if (tab.notes.empty()) return;
  v.desktop->write_clipboard(browser::notes_message(tab.notes));
  toast(v, cx, browser::copied_notes_toast(tab.notes.size()));
  cx.notify();
}

void browser_notes_mark_again(KorvoView& v) {
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab();
  mark_notes(tab, tab.location);
}

}  // namespace korvo::gui::browser
