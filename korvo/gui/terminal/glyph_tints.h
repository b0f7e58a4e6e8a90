// korvo/gui/terminal/glyph_tints.h — atlas glyphs already blended in a text colour over a
// background colour. Most glyphs of a screen land on their cell's plain background: with the
// blend done once per glyph, colour and background, drawing one is a masked copy of its tile
// (blend_glyph_tinted), with no arithmetic per pixel. Tiles are kept per (colour, background)
// pair in one arena within a byte bound; full, it is emptied and refilled with what is drawn
// next. No Qt. UI thread only.
//   GlyphTints tints(2 << 20, atlas_slots);
//   if (auto t = tints.tile(glyph, colour, ground)) blend_glyph_tinted(..., t->pixels, ...);
#pragma once

#include "korvo/gui/terminal/coverage_blend.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::gui::terminal {

class GlyphTints {
 public:
  // Pairs of colours held at once; a screen of more drops them all and starts again.
  static constexpr std::size_t kMaxPairs = 32;

  // Tiles for glyphs in `slot_count` atlas slots (Glyph::slot below it), within `max_bytes`.
  GlyphTints(std::size_t max_bytes, std::size_t slot_count);

  // One glyph as the atlas holds it: its slot and the serial that slot's glyph was drawn with
  // (a slot given to another glyph gets a new serial), and its coverage: `width` × `height`
  // pixels, rows `stride` apart, each row readable `kBlendBlock` pixels past its width.
  struct Glyph {
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;
    const std::uint32_t* coverage = nullptr;
    int stride = 0;
    int width = 0, height = 0;
  };
  // Every pixel of the glyph's box blended over `over` in `colour` (both premultiplied ARGB32)
  // as blend_glyph would: `stride` pixels a row, each row readable `kBlendBlock` pixels past
  // the glyph's width. Valid until the next call; nullopt when a tile does not fit the bound.
  struct Tile {
    const std::uint32_t* pixels = nullptr;
    int stride = 0;
  };
  // Inline up to a held tile: it runs for every glyph of a row.
  std::optional<Tile> tile(const Glyph& glyph, std::uint32_t colour, std::uint32_t over) {
    if (last_pair_ < pairs_.size()) {
      const Pair& p = pairs_[last_pair_];
      if (p.colour == colour && p.over == over && glyph.slot < p.at_slot.size()) {
        const std::uint32_t at = p.at_slot[glyph.slot];
        if (at != kNone && arena_[at] == static_cast<std::uint32_t>(glyph.serial) &&
            arena_[at + 1] == static_cast<std::uint32_t>(glyph.serial >> 32)) {
          return Tile{arena_.data() + at + kHeader, stride_of(glyph.width)};
        }
      }
    }
    return find_or_make(glyph, colour, over);
  }

  // Bytes held: the arena and the per-pair tables. Never above max_bytes().
  std::size_t bytes() const;
  std::size_t max_bytes() const { return max_bytes_; }
  std::uint64_t tinted() const { return tinted_; }  // tiles blended

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  // A tile in the arena: the glyph's serial in two words, then its rows.
  static constexpr int kHeader = 2;

  struct Pair {
    std::uint32_t colour = 0, over = 0;
    std::vector<std::uint32_t> at_slot;  // per slot: its tile's index in the arena, or kNone
  };

  static int stride_of(int width) {
    return (width + kBlendBlock - 1) / kBlendBlock * kBlendBlock + kBlendBlock;
  }
  std::optional<Tile> find_or_make(const Glyph& glyph, std::uint32_t colour, std::uint32_t over);
  Pair* pair_of(std::uint32_t colour, std::uint32_t over);
  void drop_all();

  std::size_t max_bytes_ = 0;
  std::size_t slots_ = 0;
  std::size_t arena_max_ = 0;  // pixels: what the bound leaves once every table is made
  std::vector<Pair> pairs_;
  std::size_t last_pair_ = 0;  // runs of one colour ask for the same pair glyph after glyph
  std::vector<std::uint32_t> arena_;
  std::uint64_t tinted_ = 0;
};

}  // namespace korvo::gui::terminal
