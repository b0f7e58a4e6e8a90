// korvo/gui/terminal/glyph_tints.cpp — the arena of tinted glyph tiles.
#include "korvo/gui/terminal/glyph_tints.h"

#include <algorithm>
#include <array>

namespace korvo::gui::terminal {
GlyphTints::GlyphTints(std::size_t max_bytes, std::size_t slot_count)
    : max_bytes_(max_bytes), slots_(slot_count) {
  // Room for all kMaxPairs tables is set aside first, so pairs added later cannot push bytes()
  // past the bound. With 16 slots and a 32-byte Pair that is 32 * (32 + 64) = 3072 bytes, which
  // leaves (65536 - 3072) / 4 = 15616 words of a 64 KiB bound.
  const std::size_t tables = kMaxPairs * (sizeof(Pair) + slot_count * sizeof(std::uint32_t));
  arena_max_ = max_bytes > tables ? (max_bytes - tables) / sizeof(std::uint32_t) : 0;
}

std::size_t GlyphTints::bytes() const {
  std::size_t tables = pairs_.capacity() * sizeof(Pair);
  for (const Pair& p : pairs_) tables += p.at_slot.capacity() * sizeof(std::uint32_t);
  return arena_.capacity() * sizeof(std::uint32_t) + tables;
}

void GlyphTints::drop_all() {
  // Frees the slot tables with the pairs, so a Pair pointer taken earlier is dead after this.
  pairs_.clear();
  arena_.clear();  // its capacity stays for the tiles drawn next
  last_pair_ = 0;
}

GlyphTints::Pair* GlyphTints::pair_of(std::uint32_t colour, std::uint32_t over) {
  if (last_pair_ < pairs_.size() && pairs_[last_pair_].colour == colour &&
      pairs_[last_pair_].over == over) {
    return &pairs_[last_pair_];
  }
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    if (pairs_[k].colour == colour && pairs_[k].over == over) {
      // Remembered so that the inline tile() finds this pair at once for the next glyph in the
      // same colours.
      last_pair_ = k;
      return &pairs_[k];
    }
  }
  return nullptr;
}

std::optional<GlyphTints::Tile> GlyphTints::find_or_make(const Glyph& g, std::uint32_t colour,
                                                         std::uint32_t over) {
  if (g.width <= 0 || g.height <= 0) return std::nullopt;
  const int stride = stride_of(g.width);
  if (Pair* p = pair_of(colour, over); p && g.slot < p->at_slot.size()) {
    const std::uint32_t at = p->at_slot[g.slot];
    if (at != kNone && arena_[at] == static_cast<std::uint32_t>(g.serial) &&
        arena_[at + 1] == static_cast<std::uint32_t>(g.serial >> 32)) {
      return Tile{arena_.data() + at + kHeader, stride};
    }
  }

  const std::size_t need = kHeader + std::size_t(stride) * g.height;
  // Tested before anything is dropped, so a glyph that could never fit does not empty the arena
  // for nothing.
  if (g.slot >= slots_ || need > arena_max_) return std::nullopt;
  Pair* p = pair_of(colour, over);
  if (arena_.size() + need > arena_max_ || (!p && pairs_.size() == kMaxPairs)) {
    drop_all();
    p = nullptr;
  }
  if (!p) {
    // Reserving the full count at once keeps the table within what the constructor set aside, and
    // push_back never moves the pairs.
    pairs_.reserve(kMaxPairs);
    pairs_.push_back(Pair{colour, over, std::vector<std::uint32_t>(slots_, kNone)});
    last_pair_ = pairs_.size() - 1;
    p = &pairs_.back();
  }
  if (arena_.size() + need > arena_.capacity()) {
    // Grown by halves of what is held, never past the bound (bytes() counts the capacity).
    arena_.reserve(std::min(arena_max_, std::max({arena_.size() + need, arena_.capacity() * 3 / 2,
                                                  std::size_t{4096}})));
  }

  // The blend of each coverage over `over`, as blend_glyph works it out pixel by pixel.
  const BlendColour blend(colour);
  std::array<std::uint32_t, 256> by_coverage;
  // One blend per coverage value, 256 for a tile of whatever size; its pixels are then lookups.
  for (std::uint32_t k = 0; k < 256; ++k) {
    std::uint32_t pixel = over;
    blend_glyph_pixel(pixel, k * 0x01010101u, blend);
    by_coverage[k] = pixel;
  }
  const auto at = static_cast<std::uint32_t>(arena_.size());
  arena_.resize(arena_.size() + need);
  arena_[at] = static_cast<std::uint32_t>(g.serial);
  arena_[at + 1] = static_cast<std::uint32_t>(g.serial >> 32);
  std::uint32_t* out = arena_.data() + at + kHeader;
  for (int y = 0; y < g.height; ++y, out += stride) {
    const std::uint32_t* from = g.coverage + std::ptrdiff_t(y) * g.stride;
    // The low byte stands for the pixel, as the coverage is the same in all four channels.
    for (int x = 0; x < g.width; ++x) out[x] = by_coverage[from[x] & 0xff];
    // Columns past the width hold plain background, because whole blocks are read there.
    std::fill(out + g.width, out + stride, over);
  }
  // Replaces the index of a tile with another serial, whose words stay unused in the arena until
  // drop_all().
  p->at_slot[g.slot] = at;
  ++tinted_;
  return Tile{arena_.data() + at + kHeader, stride};
}

}  // namespace korvo::gui::terminal
