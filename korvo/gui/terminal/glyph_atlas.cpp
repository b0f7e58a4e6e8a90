// korvo/gui/terminal/glyph_atlas.cpp — slots, lookup and rasterising of atlas glyphs.
#include "korvo/gui/terminal/glyph_atlas.h"

#include "korvo/gui/terminal/coverage_blend.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui::terminal {
namespace {

constexpr char kFirst = GlyphAtlas::kFirst, kLast = GlyphAtlas::kLast;
constexpr int kChars = kLast - kFirst + 1;
// More offsets than this would be an engine placing glyphs finer than Qt's usual quarter pixel:
// its glyphs go through Qt rather than fill the atlas with near copies.
constexpr int kMaxOffsets = 16;
constexpr std::size_t kTableBytes = sizeof(std::int32_t) * kChars * kMaxOffsets;
// Antialiasing and the offsets reach a pixel or two past a glyph's outline.
constexpr int kMargin = 2;
// Room around the slot in the image Qt draws into, to see ink that leaves the slot.
constexpr int kSpill = 8;

int round_up(int v, int to) { return (v + to - 1) / to * to; }

}  // namespace

GlyphAtlas::GlyphAtlas(const GridFont& font, double dpr, std::size_t max_bytes)
    : family_(font.family()), size_(font.size()), dpr_(dpr), max_bytes_(max_bytes) {
  // One slot size for every glyph: the union of the printable ASCII glyphs' outlines.
  QRectF outline;
  for (int i = 0; i < 4; ++i) {
    const GridFont::Style& from = font.style_at(i);
    styles_[i].font = from.font;
    styles_[i].raw = from.raw;
    styles_[i].ascii = from.ascii;
    for (int c = kFirst; c <= kLast; ++c) outline |= from.raw.boundingRect(from.ascii[c - 0x20]);
  }
  const int left = static_cast<int>(std::floor(outline.left() * dpr)) - kMargin;
  const int top = static_cast<int>(std::floor(outline.top() * dpr)) - kMargin;
  const int right = static_cast<int>(std::ceil(outline.right() * dpr)) + kMargin + 1;
  const int bottom = static_cast<int>(std::ceil(outline.bottom() * dpr)) + kMargin + 1;
  pen_x_ = -left;
  pen_y_ = -top;
  slot_w_ = std::max(right - left, 1);
  slot_h_ = std::max(bottom - top, 1);
  // Whole spans read from a glyph's left edge stay inside its row.
  stride_ = round_up(slot_w_, kBlendBlock) + kBlendBlock;
  const std::size_t per_slot = std::size_t(stride_) * slot_h_ * sizeof(std::uint32_t) + sizeof(Slot);
  // Half the bound for the glyphs, half for their tints.
  const std::size_t glyph_bytes = max_bytes_ / 2;
  const std::size_t room = glyph_bytes > 4 * kTableBytes ? glyph_bytes - 4 * kTableBytes : 0;
  max_slots_ = room / per_slot;
  tints_.emplace(max_bytes_ - glyph_bytes, max_slots_);
}

bool GlyphAtlas::made_for(const GridFont& font, double dpr) const {
  return family_ == font.family() && size_ == font.size() && dpr_ == dpr;
}

std::size_t GlyphAtlas::bytes() const {
  std::size_t tables = 0;
  for (const Style& s : styles_) tables += s.slot_of.capacity() * sizeof(std::int32_t);
  return pixels_.capacity() * sizeof(std::uint32_t) + slots_.capacity() * sizeof(Slot) + tables +
         tints_->bytes();
}

void GlyphAtlas::measure(Style& s) {
  s.across = &GlyphPlacement::of(s.font, s.raw, dpr_, Qt::Horizontal);
  s.down = &GlyphPlacement::of(s.font, s.raw, dpr_, Qt::Vertical);
  const int offsets = s.across->phases() * s.down->phases();
  if (offsets == 0 || offsets > kMaxOffsets) return;  // slot_of stays empty: drawn through Qt
  s.slot_of.assign(std::size_t(kChars) * offsets, kMissing);
}

std::int32_t GlyphAtlas::take_slot() {
  if (slots_.size() < max_slots_) {
    // Grown by halves of what is held, never past the bound (bytes() counts the capacity).
    const std::size_t n = slots_.size() + 1, slot_pixels = std::size_t(stride_) * slot_h_;
    if (slots_.capacity() < n) {
      const std::size_t want = std::min(std::max<std::size_t>(n + n / 2, 16), max_slots_);
      slots_.reserve(want);
      pixels_.reserve(want * slot_pixels);
    }
    slots_.emplace_back();
    pixels_.resize(n * slot_pixels);
    return static_cast<std::int32_t>(n - 1);
  }
  if (slots_.empty()) return kTooBig;  // a bound too small for one glyph: Qt draws them all
  const auto oldest = std::min_element(slots_.begin(), slots_.end(),
                                       [](const Slot& a, const Slot& b) { return a.used < b.used; });
  styles_[oldest->style].slot_of[oldest->entry] = kMissing;
  return static_cast<std::int32_t>(oldest - slots_.begin());
}

std::int32_t GlyphAtlas::rasterise(int style, char ch, std::uint8_t across, std::uint8_t down,
                                   std::uint32_t entry) {
  Style& s = styles_[style];
  const QPointF pen(kSpill + pen_x_ + s.across->offset(across),
                    kSpill + pen_y_ + s.down->offset(down));
  const QImage& drawn = drawer_.draw(s.raw, s.ascii[ch - 0x20], dpr_,
                                     QSize(slot_w_ + 2 * kSpill, slot_h_ + 2 * kSpill), pen);
  ++rasterised_;
  const QRect ink = ink_box(drawn);
  if (!ink.isEmpty() && !QRect(kSpill, kSpill, slot_w_, slot_h_).contains(ink)) {
    return s.slot_of[entry] = kTooBig;
  }
  const std::int32_t k = take_slot();
  if (k == kTooBig) return s.slot_of[entry] = kTooBig;
  std::uint32_t* rows = pixels_.data() + std::size_t(k) * stride_ * slot_h_;
  std::fill_n(rows, std::size_t(stride_) * slot_h_, 0u);
  for (int y = ink.top(); y <= ink.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    std::copy(line + ink.left(), line + ink.right() + 1,
              rows + std::size_t(y - kSpill) * stride_ + (ink.left() - kSpill));
  }
  slots_[k] = Slot{static_cast<std::uint8_t>(style), entry, use_clock_, rasterised_,
                   ink.translated(-kSpill, -kSpill)};
  return s.slot_of[entry] = k;
}

}  // namespace korvo::gui::terminal
