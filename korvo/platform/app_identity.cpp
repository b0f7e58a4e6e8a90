#include "korvo/platform/app_identity.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <array>
#include <cstdint>
#include <span>

#include "korvo/platform/internal/app_assets.h"
#include "korvo_ui/svg.h"

namespace korvo::platform {
namespace {

constexpr char kProductMarkResource[] = ":/korvo/mark/korvo-mark.svg";
constexpr std::array kProductMarkSizes{16, 24, 32, 48, 64, 128, 256};

}  // namespace

std::string bundle_id() { return "dev.korvo.app"; }

QIcon product_mark_icon() {
  internal::ensure_app_assets();
  QFile file(kProductMarkResource);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray svg = file.readAll();
  const std::span<const std::uint8_t> document(reinterpret_cast<const std::uint8_t*>(svg.data()),
                                               static_cast<std::size_t>(svg.size()));
  QIcon icon;
  for (const int side : kProductMarkSizes) {
    const QImage image = korvo_ui::rasterize_svg(document, QSize(side, side));
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

void set_app_identity() {
  QGuiApplication::setApplicationName("korvo");
  QGuiApplication::setDesktopFileName(QString::fromStdString(bundle_id()));
  // A mark that cannot be drawn leaves the desktop's default icon.
  if (const QIcon icon = product_mark_icon(); !icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

}  // namespace korvo::platform
