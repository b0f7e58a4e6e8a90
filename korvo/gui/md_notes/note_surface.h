// korvo/gui/md_notes/note_surface.h — where a rendered Markdown file, and so a note on it, is
// shown: the Files tab's document or the Changes view's review. The element ids carry it.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvo::gui::md_notes {

enum class NoteSurface : std::uint8_t { Files = 0, Changes = 1 };

// "files" or "diff", as in "korvo-md-pill-files".
constexpr std::string_view surface_suffix(NoteSurface s) {
  return s == NoteSurface::Files ? "files" : "diff";
}

}  // namespace korvo::gui::md_notes
