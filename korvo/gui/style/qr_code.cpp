#include "korvo/gui/style/qr_code.h"

#include <qrencode.h>

#include <QtGui/QPainter>

#include <cmath>
#include <memory>
#include <string>

#include "korvo/gui/style/appearance.h"

namespace korvo::gui::style {
namespace {

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrPtr = std::unique_ptr<QRcode, QrFree>;

QrPtr encode(std::string_view text) {
  // The string form lets the generator choose numeric, alphanumeric or byte segments (what the
  // `qrencode` tool does); it reads a C string, so text holding a NUL goes in as bytes.
  if (text.find('\0') == std::string_view::npos) {
    const std::string copy(text);
    return QrPtr(QRcode_encodeString(copy.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  }
  return QrPtr(QRcode_encodeData(static_cast<int>(text.size()),
                                 reinterpret_cast<const unsigned char*>(text.data()), 0,
                                 QR_ECLEVEL_M));
}

}  // namespace

std::optional<QrModules> qr_encode(std::string_view text) {
  if (text.size() > 8192) return std::nullopt;  // far past the largest symbol's capacity
  QrPtr code = encode(text);
  if (!code || code->width <= 0) return std::nullopt;
  QrModules out;
  out.width = code->width;
  const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
  out.dark.resize(count);
  for (std::size_t i = 0; i < count; ++i) out.dark[i] = (code->data[i] & 1) != 0;
  return out;
}

QrGeometry qr_geometry(const std::optional<QrModules>& modules, float size) {
  QrGeometry g;
  g.modules = modules ? modules->width + 6 : 7;
  const float per = std::floor(size / static_cast<float>(g.modules));
  g.module_px = per >= 1 ? static_cast<int>(per) : 1;
  g.side_px = g.modules * g.module_px;
  return g;
}

korvo_ui::Element qr_code(std::string_view text, float size) {
  auto modules = std::make_shared<const std::optional<QrModules>>(qr_encode(text));
  const QrGeometry g = qr_geometry(*modules, size);
  const auto side = static_cast<float>(g.side_px);
  const auto m = static_cast<double>(g.module_px);
  return korvo_ui::div()
      .w(korvo_ui::px(side))
      .h(korvo_ui::px(side))
      .flex_shrink_0()
      .rounded(korvo_ui::px(corner_radius()))
      .overflow_hidden()
      .bg(korvo_ui::hsla(0, 0, 1, 1))
      .child(korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                              [modules, m](QRectF b, QPainter& p, korvo_ui::Window&) {
                                if (!*modules) return;
                                const QrModules& q = **modules;
                                // One rectangle per run of dark modules in a row.
                                for (int r = 0; r < q.width; ++r) {
                                  int c = 0;
                                  while (c < q.width) {
                                    if (!q.at(r, c)) {
                                      ++c;
                                      continue;
                                    }
                                    const int a = c;
                                    while (c < q.width && q.at(r, c)) ++c;
                                    p.fillRect(QRectF(b.x() + (a + 3) * m, b.y() + (r + 3) * m,
                                                      (c - a) * m, m),
                                               Qt::black);
                                  }
                                }
                              })
                 .size_full());
}

}  // namespace korvo::gui::style
