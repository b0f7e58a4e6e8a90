// korvo/gui/browser/default_browser.h — the name of the desktop's default web browser, for the
// Browser menu's entry that opens the page there: `xdg-settings get default-web-browser` gives
// a desktop entry id, whose entry's Name= is the name (the id without ".desktop" when the entry
// cannot be read or has none).
//   auto name = lookup_default_browser_name();  // "Firefox ESR"; blocks: on a worker only
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui::browser {

// The untranslated Name= of a desktop entry's [Desktop Entry] group, or none.
std::optional<std::string> desktop_entry_name(std::string_view entry_text);

// Asks xdg-settings and reads the entry from the XDG data folders. None when xdg-settings is
// missing, fails or names nothing. Blocks on a child process.
std::optional<std::string> lookup_default_browser_name();

}  // namespace korvo::gui::browser
