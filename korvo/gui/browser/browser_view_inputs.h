// korvo/gui/browser/browser_view_inputs.h — what the Browser's renders read of the window, and the
// commands their banner, strip, toolbar and notes hand back. The renders never see the window: it
// fills the inputs each frame and runs the commands (browser_window.cpp), so the body can be drawn
// from tabs a test owns.
//   BrowserInputs in{look, tabs, &address, &note, ...};  area.child(render_browser(in));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

namespace korvo::gui::browser {

struct BrowserLook {
  const style::Theme& theme;
  float ui_size = 13;                    // the interface font size
  std::optional<std::string> ui_family;  // the interface font (none: the system's)
};

// The ask banner's answer for the tab at `tab`.
struct AgentAnswered {
  std::size_t tab = 0;
  bool allow = false;
};
// The strip: a press on a tab selects it, on its close box closes it; the new-tab control.
struct TabSelected {
  std::size_t tab = 0;
};
struct TabClosed {
  std::size_t tab = 0;
};
struct NewTabPressed {};
// The toolbar: Back and Forward run a script in the page; Reload; a press on the address field;
// the picker; the More menu.
struct ScriptRun {
  std::string_view script;
};
struct ReloadPressed {};
struct AddressPressed {};
struct PickPressed {};
struct MorePressed {};
// The notes area.
struct NoteFieldPressed {};
struct PickDiscarded {};
struct NoteAdded {};
struct NoteRemoved {
  std::uint32_t n = 0;
};
struct NotesCleared {};
struct NotesCopied {};

using BrowserCommand =
    std::variant<AgentAnswered, TabSelected, TabClosed, NewTabPressed, ScriptRun, ReloadPressed,
                 AddressPressed, PickPressed, MorePressed, NoteFieldPressed, PickDiscarded,
                 NoteAdded, NoteRemoved, NotesCleared, NotesCopied>;
// Runs a command on the UI thread.
using BrowserCommandSink = std::function<void(BrowserCommand, korvo_ui::EventContext&)>;

struct BrowserInputs {
  BrowserLook look;
  const BrowserTabs& tabs;  // the tabs, the active one, its notes and the stage's measured size
  style::InputView* address = nullptr;  // drawn while the address is edited
  style::InputView* note = nullptr;     // drawn while a picked element waits for its note
  bool note_composer_open = false;      // the note field holds the focus
  // The active tab's page may show: it is then placed in its box by `place_page`.
  bool page_shown = false;
  std::function<void(const BrowserTab&, korvo_ui::Element&)> place_page;
  float width = 0;  // the sidebar's width this frame; the body fills its height
  BrowserCommandSink on;
};

}  // namespace korvo::gui::browser
