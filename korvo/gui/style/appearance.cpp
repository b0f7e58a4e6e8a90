// korvo/gui/style/appearance.cpp — the interface font and the corner-radius setting.
#include "korvo/gui/style/appearance.h"

#include "korvo/gui/corner_radius.h"

#include <QtGui/QFontDatabase>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace korvo::gui::style {
namespace {

// Written and read on the UI thread; atomic so that a stray read elsewhere is still no race.
std::atomic<float> g_corner_radius{kDefaultCornerRadius};

}  // namespace

std::string system_ui_family() {
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

Font system_font_name(const Appearance& appearance) {
  return Font{appearance.ui_font_family ? *appearance.ui_font_family : system_ui_family()};
}

std::string ui_font_name(const Appearance& appearance) { return appearance.font_family; }

float corner_radius() { return g_corner_radius.load(std::memory_order_relaxed); }

void set_corner_radius(float chosen, bool energy) {
  g_corner_radius.store(corner_radius_for(chosen, energy), std::memory_order_relaxed);
}

}  // namespace korvo::gui::style
