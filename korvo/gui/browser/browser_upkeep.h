// korvo/gui/browser/browser_upkeep.h — the tick's browser work: a tab that the person touched
// while an agent held it is taken back; a click into the page hands the keyboard over from the
// address field, which shows the page's address again; each tab's queued picks and web-view events
// (address, finished load, title, new-window request) are applied; pages that ask for a new window
// get a tab right after theirs, or load in their own tab once the browser holds its most tabs. Part
// of the event pump's files, ports and browser step. UI thread.
//   if (browser_tab_upkeep(view, cx)) changed = true;
#pragma once

#include <string_view>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::browser {

// What agents hear about a tab that the person took back, while its quiet period runs.
inline constexpr std::string_view kTakenBack =
    "the person took this tab back; wait a little, or open another with `korvo ctl browser new "
    "URL`";
// What a page call of that tab that was still waiting hears.
inline constexpr std::string_view kTookOver = "the person took over this tab";
inline constexpr std::string_view kYouHaveTheTab = "You have the tab";

// True when anything the window shows changed.
bool browser_tab_upkeep(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::browser
