// korvo_ui/paint_key.h — a 64-bit summary of what something paints from, built field by field:
// a canvas declares one (Element::paint_key) so that a frame in which it and the canvas's bounds
// stay the same repaints nothing there, and the window summarises each element's paint with it.
//   PaintKey key;
//   key.add(rects.size());
//   for (const auto& r : rects) key.add(r.left).add(r.top).add(r.colour_rgba);
//   canvas.paint_key(key.value());
#pragma once

#include <QtCore/QRectF>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace korvo_ui {

class PaintKey {
 public:
  // Numbers, enums and booleans by value. Structs are added field by field: their padding bytes
  // would make equal values summarise differently.
  template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
  PaintKey& add(T v) {
    if constexpr (std::is_floating_point_v<T>) {
      // -0 and +0 paint the same.
      const double d = v == 0 ? 0.0 : static_cast<double>(v);
      return mix(std::bit_cast<std::uint64_t>(d));
    } else if constexpr (std::is_enum_v<T>) {
      return mix(static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(v)));
    } else {
      return mix(static_cast<std::uint64_t>(v));
    }
  }
  PaintKey& add(const QRectF& r) { return add(r.x()).add(r.y()).add(r.width()).add(r.height()); }
  // The bytes of a text or a buffer (with their length, so "ab"+"c" differs from "a"+"bc").
  PaintKey& add(std::string_view bytes) {
    mix(bytes.size());
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      mix(word);
    }
    if (i < bytes.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, bytes.size() - i);
      mix(word);
    }
    return *this;
  }
  PaintKey& add(const char* text) { return add(std::string_view(text)); }

  std::uint64_t value() const {
    // A final avalanche, so that keys differing in one late word differ everywhere.
    std::uint64_t x = h_;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
  }

 private:
  PaintKey& mix(std::uint64_t word) {
    h_ = (h_ ^ (word * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    h_ ^= h_ >> 29;
    return *this;
  }

  std::uint64_t h_ = 0x6b6f72766f706b31ull;
};

}  // namespace korvo_ui
