// korvo/gui/settings/settings_window.h — the Settings page as a part of the main window: its
// records, its page in the main area, the keys it keeps while open, its step in the event pump and
// the instant it waits for, what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h), and its own opening and closing.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui {
struct KeyArea;
}  // namespace korvo::gui

namespace korvo::gui::settings_page {

void make_window_records(PageStates& pages, const RecordInputs& in);
// It slides in on its own and is not framed.
MainAreaPage main_area_page();
// While open it keeps the keys (settings_key_down).
KeyArea key_area();
void reset_window(KorvoView& view);

// The page's part of opening it (the window's opener closes the pages above it and asks for the
// daemon's version): it shows, with an empty status line, and looks for korvo-agent once.
void open_page(KorvoView& view);
// Back and Escape: the page closes and its edits end unsaved.
void close_page(KorvoView& view, korvo_ui::Context& cx);

// The input of the field being edited (the feed URL, a relay field), which keeps the focus while
// the page shows; none while nothing is edited.
std::optional<korvo_ui::FocusHandle> focus_target(const KorvoView& view);

// The page's keys while it is open: Enter and Escape of the field being edited, else Escape
// closes the page.
void settings_key_down(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

// The pump step: the pairing code's countdown redraws once a second while the page shows it.
bool tick_seconds_clock(KorvoView& view, korvo_ui::Context& cx);
// The countdown's next second while it shows.
std::optional<std::chrono::steady_clock::time_point> window_due(
    const KorvoView& view, std::chrono::steady_clock::time_point now);

}  // namespace korvo::gui::settings_page
