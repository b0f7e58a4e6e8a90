/*
 * Joins the Browser body to its window: it creates the window's tab and field records, fills the
 * render inputs for each sidebar frame and turns the commands that come back into calls on the
 * window's view. `make_window_records` has to run first, because the other functions fetch those
 * records from `v.pages`. A press travels from an element's listener through the `on` sink to
 * `run_command`, which changes the view's state; the next render reads that state again.
 * `side_tab` hands the sidebar the functions it calls.
 */
#include "korvo/gui/browser/browser_window.h"

#include <variant>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_hosting.h"
#include "korvo/gui/browser/browser_notes.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_view.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/ctl_browser.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/window.h"

namespace korvo::gui::browser {
namespace {

// False for a blank tab whose address is not being edited, as neither the field nor a page is
// there to use the keys.
bool holds_keys(const KorvoView& v) {
  const BrowserTabs& tabs = v.pages.get<BrowserTabs>();
  return tabs.editing_address || tabs.active_has_view();
}

// The address field (or its note composer) takes Enter and Escape.
void address_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  browser_address_key(v, e.keystroke.key, cx);
}

// There is no catch-all handler, so a new alternative in `BrowserCommand` does not compile until
// it is handled here. `AgentAnswered{2, true}`, for example, becomes `browser_answer_agent(v, 2,
// true, cx)`.
void run_command(KorvoView& v, korvo_ui::Context& cx, const BrowserCommand& command) {
  std::visit(korvo_client::Overloaded{
                 [&](const AgentAnswered& c) { browser_answer_agent(v, c.tab, c.allow, cx); },
                 [&](const TabSelected& c) { browser_select_tab(v, c.tab, cx); },
                 [&](const TabClosed& c) { browser_close_tab(v, c.tab, cx); },
                 [&](const NewTabPressed&) { browser_new_tab(v, cx); },
                 [&](const ScriptRun& c) { browser_run_script(v, c.script); },
                 [&](const ReloadPressed&) { browser_reload(v); },
                 [&](const AddressPressed&) { browser_focus_address(v, cx); },
                 [&](const PickPressed&) { browser_annotate_toggle(v, cx); },
                 [&](const MorePressed&) { browser_open_more_menu(v, cx); },
                 [&](const NoteFieldPressed&) { browser_focus_note(v, cx); },
                 [&](const PickDiscarded&) { browser_discard_pick(v, cx); },
                 [&](const NoteAdded&) { browser_note_add(v, cx); },
                 [&](const NoteRemoved& c) { browser_note_remove(v, c.n, cx); },
                 [&](const NotesCleared&) { browser_clear_notes(v, cx); },
                 [&](const NotesCopied&) { browser_copy_notes(v, cx); },
             },
             command);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<BrowserTabs>();
  // Both fields are built from the same settings and theme and differ only in their placeholder.
  auto field = [&](const FieldSpec& spec) {
    return make_text_field(in.app, in.settings, in.theme, spec);
  };
  pages.make<BrowserWindow>(
      BrowserWindow{.address = field({"Search or enter address", false, true}),
                    .browser_note = field({"What should change here?", false, true})});
}

korvo_ui::Element sidebar_content(KorvoView& v, korvo_ui::Window& window, float width) {
  BrowserWindow& fields = v.pages.get<BrowserWindow>();
  // Applied on every render, so a changed font or theme reaches the existing fields without
  // recreating them.
  apply_text_style(*fields.address, v.settings, v.theme);
  apply_text_style(*fields.browser_note, v.settings, v.theme);
  BrowserTabs& tabs = v.pages.get<BrowserTabs>();
  // The stage lays the page out at the size its canvas measured last frame.
  if (tabs.active_tab().view) tabs.rendered_stage = *tabs.stage_size;
  // The inputs hold plain pointers to these two locals. That works because `render_browser`
  // finishes before they go out of scope; a listener must not keep them.
  text_input::FieldView address(fields.address, window);
  text_input::FieldView note(fields.browser_note, window);
  const BrowserInputs in{
      .look = {.theme = v.theme,
               .ui_size = v.settings.ui_font_size,
               .ui_family = v.settings.ui_font},
      .tabs = tabs,
      .address = &address,
      .note = &note,
      .note_composer_open = browser_note_composer_open(v),
      .page_shown = tabs.active_tab().view && browser_tab_visible(v, window.app().now()),
      .place_page = [host = v.shell.ports().web_views](
                        const BrowserTab& tab,
                        korvo_ui::Element& box) { host->place_page(tab, box); },
      .width = width,
      .on =
          [self = v.self](BrowserCommand command, korvo_ui::EventContext&) {
            // The listener holds the view's handle, not a reference to `v`, because it can fire
            // long after this render. If the view is gone by then, the command is dropped.
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  };
  return render_browser(in);
}

// Plain function pointers without state of their own; each call gets the view it works on as an
// argument.
SideTab side_tab() {
  return {.holds_keys = &holds_keys, .keys = &address_key, .render = &sidebar_content};
}

// Reads the tabs anew at each call, so the badge follows an agent's work even while another
// sidebar tab is selected.
korvo_ui::Element tab_badge(KorvoView& v, bool selected) {
  return render_badge(v.theme, agent_at_work(v.pages.get<BrowserTabs>()), selected);
}

}  // namespace korvo::gui::browser
