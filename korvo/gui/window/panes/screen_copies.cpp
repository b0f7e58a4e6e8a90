/*
 * Builds a frozen screen by copying the surface it is given.
 */
#include "korvo/gui/window/panes/screen_copies.h"

namespace korvo::gui {

FrozenScreen::FrozenScreen(const korvo_client::surface::Surface& shown, Instant at)
    : screen(shown), taken_at(at) {}
// Declaring the moves removes the implicit copies, so a FrozenScreen can be moved but not copied.
FrozenScreen::FrozenScreen(FrozenScreen&&) noexcept = default;
FrozenScreen& FrozenScreen::operator=(FrozenScreen&&) noexcept = default;
FrozenScreen::~FrozenScreen() = default;

}  // namespace korvo::gui
