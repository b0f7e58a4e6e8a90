// korvo/gui/terminal/glyph_atlas.h — the grid's printable ASCII glyphs, each rasterised once by
// Qt into one image in the pane image's own form (premultiplied ARGB32 at its device pixels, the
// glyph in white): a row then draws a glyph by blending its pixels in the text colour
// (coverage_blend.h) instead of having Qt place and blend it again, glyph by glyph. A glyph is kept
// per style and per offset Qt would draw it at (glyph_placement.h), so it has the pixels Qt gives.
// Every glyph gets a slot of one size; the image stays within a byte bound and, full, gives the
// least recently used slot to the next glyph. Half the bound holds the glyphs blended in the
// colours they were drawn in, over the background they landed on (glyph_tints.h). One atlas serves
// one font, size and pixel ratio (made_for); a change drops it. UI thread only.
//   GlyphAtlas atlas(font, dpr);
//   if (auto g = atlas.glyph(style, 'a', device_pen)) blend g->coverage into g->rect;
//   if (auto t = atlas.tinted(*g, colour, ground)) copy t->pixels where g covers the ground;
#pragma once

#include "korvo/gui/terminal/glyph_placement.h"
#include "korvo/gui/terminal/glyph_tints.h"
#include "korvo/gui/terminal/row_painter.h"

#include <QtCore/QRect>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::gui::terminal {

class GlyphAtlas {
 public:
  // The characters it holds: printable ASCII; a space draws nothing.
  static constexpr char kFirst = 0x21, kLast = 0x7E;
  // Every ASCII glyph of the four styles at a few offsets, at large sizes on HiDPI screens, and
  // as many again tinted.
  static constexpr std::size_t kDefaultBytes = std::size_t{8} << 20;

  GlyphAtlas(const GridFont& font, double dpr, std::size_t max_bytes = kDefaultBytes);

  // Whether the atlas holds glyphs of this family and size at this pixel ratio.
  bool made_for(const GridFont& font, double dpr) const;
  double dpr() const { return dpr_; }
  // Device pixels from its pen, either way, within which a held glyph's ink lies.
  int reach() const { return slot_w_; }

  // A glyph's inked box in device pixels and its pixels: `pixels` is the box's top-left, rows
  // `stride` pixels apart. Each row may be read for the box's width rounded up to kBlendBlock;
  // the pixels past the ink are 0.
  struct Glyph {
    const std::uint32_t* pixels = nullptr;
    int stride = 0;
    QRect rect;
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;  // tells the slot's glyphs apart over its lifetime
  };

  // The glyph of `ch` (U+0021..U+007E) in `style` (GridFont::style_index) for a pen at `pen`
  // device pixels, as Qt would draw it; nullopt when the atlas cannot hold it (its ink leaves
  // the slot, or Qt's offsets could not be measured for the style): draw that one through Qt.
  // The pixels stay valid until the next call.
  // Inline, as the lookups it makes: it runs for every glyph of a row.
  std::optional<Glyph> glyph(int style, char ch, QPointF pen) {
    const auto at = look_up(style, ch, pen);
    if (!at) return std::nullopt;
    std::int32_t k = styles_[style].slot_of[at->entry];
    if (k == kMissing) k = rasterise(style, ch, at->across.phase, at->down.phase, at->entry);
    if (k == kTooBig) return std::nullopt;
    return glyph_in(k, *at);
  }

  // `glyph` blended in `colour` over `over` (premultiplied ARGB32), laid out as its pixels; see
  // GlyphTints::tile.
  std::optional<GlyphTints::Tile> tinted(const Glyph& g, std::uint32_t colour,
                                         std::uint32_t over) {
    return tints_->tile(
        GlyphTints::Glyph{g.slot, g.serial, g.pixels, g.stride, g.rect.width(), g.rect.height()},
        colour, over);
  }

  // Bytes held: the slots' pixels and records, the lookup tables and the tinted glyphs. Never
  // above max_bytes().
  std::size_t bytes() const;
  std::size_t max_bytes() const { return max_bytes_; }
  std::size_t size() const { return slots_.size(); }      // glyphs held
  std::uint64_t rasterised() const { return rasterised_; }  // glyphs Qt drew into it

 private:
  static constexpr std::int32_t kMissing = -1;  // not rasterised yet
  static constexpr std::int32_t kTooBig = -2;   // drawn through Qt

  struct Style {
    QFont font;
    QRawFont raw;
    std::array<quint32, 95> ascii{};
    const GlyphPlacement* across = nullptr;  // measured at the style's first glyph
    const GlyphPlacement* down = nullptr;
    // Per (character, offset down, offset across): the slot holding it, kMissing or kTooBig.
    std::vector<std::int32_t> slot_of;
  };
  struct Slot {
    std::uint8_t style = 0;
    std::uint32_t entry = 0;   // its index in the style's slot_of
    std::uint64_t used = 0;    // use_clock_ at the last lookup
    std::uint64_t serial = 0;  // rasterised_ when it was drawn
    QRect ink;                 // inside the slot
  };

  void measure(Style& s);
  // The glyph's entry in its style's slot_of, and where it lands; nullopt when it has none.
  struct Lookup {
    std::uint32_t entry;
    GlyphPlacement::Place across, down;
  };
  std::optional<Lookup> look_up(int style, char ch, QPointF pen) {
    if (style < 0 || style > 3 || ch < kFirst || ch > kLast) return std::nullopt;
    Style& s = styles_[style];
    if (!s.across) measure(s);
    if (s.slot_of.empty()) return std::nullopt;
    const auto across = s.across->place(pen.x());
    const auto down = s.down->place(pen.y());
    const auto entry = static_cast<std::uint32_t>(
        ((ch - kFirst) * s.down->phases() + down.phase) * s.across->phases() + across.phase);
    return Lookup{entry, across, down};
  }
  Glyph glyph_in(std::int32_t k, const Lookup& at) {
    Slot& slot = slots_[k];
    slot.used = ++use_clock_;
    const std::size_t first =
        std::size_t(k) * stride_ * slot_h_ + std::size_t(slot.ink.top()) * stride_ + slot.ink.left();
    return Glyph{pixels_.data() + first, stride_,
                 slot.ink.translated(at.across.pixel - pen_x_, at.down.pixel - pen_y_),
                 static_cast<std::uint32_t>(k), slot.serial};
  }
  std::int32_t rasterise(int style, char ch, std::uint8_t across, std::uint8_t down,
                         std::uint32_t entry);
  std::int32_t take_slot();

  std::string family_;
  float size_ = 0;
  double dpr_ = 1;
  std::size_t max_bytes_ = 0;
  std::array<Style, 4> styles_;
  // A slot's geometry: the pen's whole pixel lies at (pen_x_, pen_y_) inside it.
  int slot_w_ = 0, slot_h_ = 0, pen_x_ = 0, pen_y_ = 0, stride_ = 0;
  std::size_t max_slots_ = 0;
  std::vector<std::uint32_t> pixels_;  // slot k's rows from k × stride_ × slot_h_
  std::vector<Slot> slots_;
  std::uint64_t use_clock_ = 0;
  std::uint64_t rasterised_ = 0;
  GlyphDrawer drawer_;
  std::optional<GlyphTints> tints_;  // made with the slots' count
};

}  // namespace korvo::gui::terminal
