/*
 * Turns one SVG text into the window icon and the menu-bar icons. The window icon keeps the
 * drawing's colours and is rendered once per size. The status icon first becomes a mask of alpha
 * values, which is then filled with the caller's colour and can carry a red disc with a count.
 * Cropping is a text replacement of the view box, so both paths depend on the exact wording in
 * product_mark_svg. A drawing that cannot be made leads to an empty result.
 */
#include "korvo/gui/menubar/product_mark.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "korvo_ui/svg.h"

namespace korvo::gui::menubar {
namespace {

// Has to match the attribute in product_mark_svg character for character, or the search for it
// fails.
constexpr std::string_view kFullViewBox = R"(viewBox="0 0 100 100")";
// The view box cropped to the shape with a little room around it.
constexpr std::string_view kCroppedViewBox = R"(viewBox="16.8 17.2 66 66")";
constexpr std::array kWindowIconSizes{16, 24, 32, 48, 64, 128, 256};
// The badge disc: the Dock's badge red, and the share of the icon's side it covers.
constexpr QRgb kBadgeRed = 0xFFFF3B30;
constexpr double kBadgeShare = 0.62;

// The span points into `document` and copies nothing, so the string has to outlive it.
std::span<const std::uint8_t> svg_bytes(const std::string& document) {
  return {reinterpret_cast<const std::uint8_t*>(document.data()), document.size()};
}

}  // namespace

std::string product_mark_svg() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
         R"(<path fill="#FFFFFF" d="M40.2 20.92 H59.44 C71.5 20.92 81.28 30.7 81.28 42.76)"
         R"( V57.63 C81.28 69.69 71.5 79.47 59.44 79.47 H40.2 C28.14 79.47 18.36 69.69 18.36 57.63)"
         R"( V42.76 C18.36 30.7 28.14 20.92 40.2 20.92 Z"/>)"
         R"(<ellipse fill="#061116" cx="40.5" cy="45.9" rx="2.5" ry="5.5"/>)"
         R"(<ellipse fill="#061116" cx="59.8" cy="44.9" rx="2.5" ry="5.5"/>)"
         R"(</svg>)";
}

std::string product_mark_icon_svg() {
  std::string document = product_mark_svg();
  const std::size_t at = document.find(kFullViewBox);
  // Without a match the icon keeps the full view box, whereas product_mark_mask gives up.
  if (at != std::string::npos) document.replace(at, kFullViewBox.size(), kCroppedViewBox);
  return document;
}

std::optional<QImage> product_mark_mask() {
  std::string document = product_mark_svg();
  const std::size_t at = document.find(kFullViewBox);
  if (at == std::string::npos) return std::nullopt;
  document.replace(at, kFullViewBox.size(), kCroppedViewBox);
  const auto bytes = std::as_bytes(std::span(document));
  const auto drawing = korvo_ui::rasterize_svg_long_side(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      kStatusIconPixels);
  if (!drawing) return std::nullopt;

  QImage mask(kStatusIconPixels, kStatusIconPixels, QImage::Format_ARGB32);
  if (mask.isNull()) return std::nullopt;
  // A new QImage holds undefined pixels, and a drawing smaller than the square leaves some of them
  // unwritten.
  mask.fill(Qt::transparent);
  const QImage& drawn = drawing->image;
  // The smaller of the two sizes keeps the loops inside both images.
  const int width = std::min(drawn.width(), kStatusIconPixels);
  const int height = std::min(drawn.height(), kStatusIconPixels);
  // Only alpha carries the shape. A fully covered white pixel has red 255 and becomes opaque, a
  // half covered edge about 128, and an eye of #061116 has red 6 and is nearly clear.
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    // Premultiplied white: the red channel is the coverage, and the dark eyes stay near zero.
    for (int x = 0; x < width; ++x) out[x] = qRgba(0, 0, 0, qRed(in[x]));
  }
  return mask;
}

QIcon status_icon(const QColor& colour) {
  const std::optional<QImage> mask = product_mark_mask();
  if (!mask) return {};
  QImage painted = *mask;
  QPainter painter(&painted);
  // SourceIn takes the colour from the fill and multiplies its alpha by the alpha already there,
  // so the rectangle shows only where the mask does.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(painted.rect(), colour);
  painter.end();
  QIcon icon(QPixmap::fromImage(painted));
  if (icon.isNull()) return {};
  // Marks the icon as a mask that the platform may tint to suit its bar.
  icon.setIsMask(true);
  return icon;
}

QIcon badged_status_icon(const QColor& colour, std::uint32_t count) {
  QIcon plain = status_icon(colour);
  // With no count the icon keeps its mask flag.
  if (count == 0 || plain.isNull()) return plain;
  QImage image = plain.pixmap(kStatusIconPixels).toImage().convertToFormat(QImage::Format_ARGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = kStatusIconPixels * kBadgeShare;
  // Bottom right corner: with a share of 0.62 the disc runs from 0.38 of the side to its end, both
  // ways.
  const QRectF disc(kStatusIconPixels - side, kStatusIconPixels - side, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kBadgeRed));
  painter.drawEllipse(disc);
  const QString label = QString::number(count);
  QFont font;
  font.setBold(true);
  // Longer numbers get a smaller face so that they stay on the disc.
  const double shrink = label.size() <= 1 ? 1.0 : 0.6 * static_cast<double>(label.size());
  // One digit is 0.8 of the disc's side high, two digits 0.8 / 1.2 (about 0.67), three 0.8 / 1.8
  // (about 0.44), and never under 6 px.
  font.setPixelSize(std::max(6, static_cast<int>(side * 0.8 / shrink)));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(disc, Qt::AlignCenter, label);
  painter.end();
  // This new icon is not flagged as a mask, because tinting would lose the red disc and the white
  // number.
  return QIcon(QPixmap::fromImage(image));
}

QIcon product_mark_icon() {
  const std::string document = product_mark_icon_svg();
  QIcon icon;
  // Rendering each size from the SVG avoids scaling one bitmap. A size that fails is left out, so
  // the icon is empty only if all of them fail.
  for (const int side : kWindowIconSizes) {
    const QImage image = korvo_ui::rasterize_svg(svg_bytes(document), QSize(side, side));
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace korvo::gui::menubar
