// korvo/gui/menubar/product_mark.h — the product mark as the status item shows it: a white
// rounded shape with two dark eyes, cropped to the shape and drawn as a coverage mask (the eyes
// become holes), then painted in the desktop's window-text colour, since Linux trays do not
// tint template images the way the macOS menu bar does.
//   QIcon icon = status_icon(QApplication::palette().color(QPalette::WindowText));
#pragma once

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace korvo::gui::menubar {

// The side of the icon's raster in pixels (18 points at twice the density).
inline constexpr int kStatusIconPixels = 36;

// The mark's SVG document in its own 100 by 100 view box.
std::string product_mark_svg();

// The mark in its own colours, its view box cropped to the shape: the document the windows' icon
// and the installed application icons are drawn from.
std::string product_mark_icon_svg();

// The cropped mark at kStatusIconPixels square: every pixel black, its alpha the drawn white's
// coverage. None when the document cannot be drawn.
std::optional<QImage> product_mark_mask();

// The mask painted in `colour`, marked as a mask icon; a null icon when the mask cannot be made.
QIcon status_icon(const QColor& colour);

// The same with the application badge: `count` in decimal on a red disc at the bottom right (the
// Dock label's stand-in); 0 gives status_icon. Not a mask, since the disc keeps its colours.
QIcon badged_status_icon(const QColor& colour, std::uint32_t count);

// The mark in its own colours, cropped, at 16 to 256 px: the windows' icon.
QIcon product_mark_icon();

}  // namespace korvo::gui::menubar
