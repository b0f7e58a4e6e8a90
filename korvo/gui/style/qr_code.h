// korvo/gui/style/qr_code.h — a scannable QR code as an element: black modules on a white,
// rounded square with a three-module quiet zone, a whole number of pixels per module. The
// symbol comes from libqrencode at error-correction level M; the kit paints the modules itself.
//   row.child(qr_code(pairing_link, 180));
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "korvo_ui/element.h"

namespace korvo::gui::style {

// An n × n module grid, row by row; true is dark.
struct QrModules {
  int width = 0;
  std::vector<bool> dark;

  bool at(int row, int column) const {
    return dark[static_cast<std::size_t>(row * width + column)];
  }
};

// The symbol for `text` at level M, in the smallest version and the modes the generator picks;
// none when the text fits no version.
std::optional<QrModules> qr_encode(std::string_view text);

// The drawn square's geometry: c = n + 6 modules (7 when encoding failed), m = max(⌊size / c⌋, 1)
// pixels per module, side = c × m.
struct QrGeometry {
  int modules = 7;
  int module_px = 1;
  int side_px = 7;
};
QrGeometry qr_geometry(const std::optional<QrModules>& modules, float size);

// The code as a white square of `qr_geometry(...).side_px` pixels, rounded with the corner-radius
// setting; a text too long for any version gives a blank square of 7 modules.
korvo_ui::Element qr_code(std::string_view text, float size);

}  // namespace korvo::gui::style
