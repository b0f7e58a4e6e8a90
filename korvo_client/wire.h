// korvo_client/wire.h — the primitives of the session protocol's binary encoding: variable-length
// integers, booleans, optional tags, texts, byte strings and list lengths. The message codec
// (codec.h) is written in terms of these and nothing else, so every width rule sits here.
//   Writer w(out);  w.u16(columns);  w.text("hi");
//   Reader r(payload);  if (!r.u16(columns)) return r.error();
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/codec_error.h"
#include "korvo_protocol/symbol.h"
#include "korvo_protocol/utf8.h"

// The reads of one cell inline into one function, where the reader's position stays in a
// register; as separate calls each read reloads it from memory (about 15% slower per frame).
#define KORVO_WIRE_INLINE [[gnu::always_inline]] inline

namespace korvo_client::wire {

// What one message may cost a reader (see Reader::claim): the daemon's own limit.
inline constexpr std::uint64_t kDecodeBudget = 64ull * 1024 * 1024;
// A list reader reserves room for at most this many bytes of elements before they arrive, so a
// hostile length cannot make it allocate gigabytes; past that the list grows as elements come.
inline constexpr std::size_t kListReserveBytes = 1024 * 1024;

// Integer markers: a value up to kMaxInline is its own byte; otherwise a marker names the width.
inline constexpr std::uint8_t kMaxInline = 250;
inline constexpr std::uint8_t kMarker16 = 251;
inline constexpr std::uint8_t kMarker32 = 252;
inline constexpr std::uint8_t kMarker64 = 253;
inline constexpr std::uint8_t kMarker128 = 254;  // never written; refused as too wide
inline constexpr std::uint8_t kMarkerReserved = 255;

// Appends encoded values to a byte buffer. Integers always take their shortest form. Cannot fail.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) { varint(v); }
  void u32(std::uint32_t v) { varint(v); }
  void u64(std::uint64_t v) { varint(v); }
  void length(std::size_t n) { varint(n); }
  void variant(std::uint32_t index) { varint(index); }
  void boolean(bool v) { out_.push_back(v ? 1 : 0); }
  void option_tag(bool present) { out_.push_back(present ? 1 : 0); }
  // Length, then the bytes as they stand (the caller holds UTF-8).
  void text(std::string_view s);
  void bytes(std::span<const std::uint8_t> b);
  // `count` screen cells from `in` (a type with `symbol`, `fg`, `bg` and `mods`), each as text(),
  // u32(), u32() and u16() write them: written straight into the buffer a slice at a time.
  template <class Cell>
  void cells(const Cell* in, std::size_t count) {
    in_slices(
        count, kMaxShortCellBytes,
        [&](std::size_t i, std::uint8_t* p) -> std::uint8_t* {
          const Cell& c = in[i];
          p = put_symbol(p, c.symbol);
          if (p == nullptr) return nullptr;
          p = put_varint(p, c.fg);
          p = put_varint(p, c.bg);
          return put_varint(p, c.mods);
        },
        [&](std::size_t i) {
          text(in[i].symbol);
          u32(in[i].fg);
          u32(in[i].bg);
          u16(in[i].mods);
        });
  }
  // `count` symbols (a diff run's), each as text() writes it.
  void symbols(const korvo_protocol::frame::Symbol* in, std::size_t count) {
    in_slices(
        count, kMaxShortSymbolBytes,
        [&](std::size_t i, std::uint8_t* p) { return put_symbol(p, in[i]); },
        [&](std::size_t i) { text(in[i]); });
  }
  // The character's UTF-8 bytes, no length. A value that is not a Unicode scalar value (a
  // surrogate, or past U+10FFFF) is written as U+FFFD so that the peer never sees broken UTF-8.
  void character(char32_t c);

 private:
  // A short symbol's length and bytes, two colours and the modifiers at their widest.
  static constexpr std::size_t kMaxShortSymbolBytes = 1 + korvo_protocol::frame::Symbol::kInline;
  static constexpr std::size_t kMaxShortCellBytes = kMaxShortSymbolBytes + 5 + 5 + 3;

  void varint(std::uint64_t v);

  // Writes `count` elements: `fast(i, at)` writes element i at `at` (room for `most` bytes, plus
  // the eight a short symbol's copy takes) and returns the end, or nullptr for an element that
  // `slow(i)` must append instead.
  template <class Fast, class Slow>
  void in_slices(std::size_t count, std::size_t most, Fast fast, Slow slow) {
    constexpr std::size_t kSlice = 256;
    std::size_t i = 0;
    while (i < count) {
      const std::size_t n = std::min(count - i, kSlice);
      const std::size_t base = out_.size();
      out_.resize(base + n * most + 8);
      std::uint8_t* p = out_.data() + base;
      std::size_t done = 0;
      for (; done < n; ++done) {
        std::uint8_t* next = fast(i + done, p);
        if (next == nullptr) break;
        p = next;
      }
      out_.resize(static_cast<std::size_t>(p - out_.data()));
      i += done;
      if (done < n) slow(i++);
    }
  }
  // A symbol kept in place as its length and bytes (copying all eight bytes of its storage), or
  // nullptr for a longer one.
  static std::uint8_t* put_symbol(std::uint8_t* p, const korvo_protocol::frame::Symbol& s) {
    if (!s.in_place()) return nullptr;
    const std::size_t n = s.size();
    p[0] = static_cast<std::uint8_t>(n);
    std::memcpy(p + 1, s.data(), 8);
    return p + 1 + n;
  }
  static std::uint8_t* put_varint(std::uint8_t* p, std::uint64_t v) {
    if (v <= kMaxInline) {
      *p = static_cast<std::uint8_t>(v);
      return p + 1;
    }
    if (v <= 0xFFFF) {
      *p = kMarker16;
      store_le(p + 1, static_cast<std::uint16_t>(v));
      return p + 3;
    }
    if (v <= 0xFFFF'FFFF) {
      *p = kMarker32;
      store_le(p + 1, static_cast<std::uint32_t>(v));
      return p + 5;
    }
    *p = kMarker64;
    store_le(p + 1, v);
    return p + 9;
  }
  template <class T>
  static void store_le(std::uint8_t* p, T v) {
    if constexpr (std::endian::native == std::endian::big) v = std::byteswap(v);
    std::memcpy(p, &v, sizeof v);
  }

  std::vector<std::uint8_t>& out_;
};

// Reads encoded values from one message's bytes, keeping the decoding budget. Every read returns
// false on failure and leaves the reason in error(); after a failure the reader must be dropped.
// The budget: a 16-bit integer counts 2, a 32-bit integer or variant index 4, a 64-bit integer or
// a length 8, a boolean, optional tag or 8-bit integer 1, a text, byte string or character its
// bytes. A read that would take the total past kDecodeBudget fails with LimitExceeded.
class Reader {
 public:
  // `budget` is kDecodeBudget for every message; tests try the rules with a smaller one.
  explicit Reader(std::span<const std::uint8_t> input, std::uint64_t budget = kDecodeBudget)
      : pos_(input.data()), end_(input.data() + input.size()), budget_(budget) {}

  [[nodiscard]] KORVO_WIRE_INLINE bool u8(std::uint8_t& v) {
    if (!claim(1) || !need(1)) return false;
    v = *pos_++;
    return true;
  }
  [[nodiscard]] KORVO_WIRE_INLINE bool u16(std::uint16_t& v) {
    std::uint64_t wide = 0;
    if (!claim(2) || !varint(2, wide)) return false;
    v = static_cast<std::uint16_t>(wide);
    return true;
  }
  [[nodiscard]] KORVO_WIRE_INLINE bool u32(std::uint32_t& v) {
    std::uint64_t wide = 0;
    if (!claim(4) || !varint(4, wide)) return false;
    v = static_cast<std::uint32_t>(wide);
    return true;
  }
  [[nodiscard]] KORVO_WIRE_INLINE bool u64(std::uint64_t& v) { return claim(8) && varint(8, v); }
  [[nodiscard]] KORVO_WIRE_INLINE bool length(std::uint64_t& n) { return claim(8) && varint(8, n); }
  // A union's variant index; fails with VariantOutOfRange unless index < count.
  [[nodiscard]] bool variant(std::uint32_t count, std::uint32_t& index);
  [[nodiscard]] bool boolean(bool& v);
  [[nodiscard]] bool option_tag(bool& present);
  // Replaces `out` with the text; its storage is reused, so a short text in a string that was
  // just constructed stays in the string's own small buffer.
  [[nodiscard]] KORVO_WIRE_INLINE bool text(std::string& out) {
    std::uint64_t n = 0;
    if (!length(n) || !claim(n) || !need(n)) return false;
    const auto* p = pos_;
    if (!is_utf8(p, static_cast<std::size_t>(n))) return fail(codec::InvalidUtf8{});
    // Unlike assign(), which calls into the shared library, this inlines to a copy into the
    // small buffer; most cell symbols are one byte, which skips the call to memcpy too. The
    // operation ignores its size argument: libstdc++ 12 passes the grown capacity there when
    // the string must grow, not the requested size.
    const auto size = static_cast<std::size_t>(n);
    out.resize_and_overwrite(size, [p, size](char* buf, std::size_t) {
      if (size == 1) {
        buf[0] = static_cast<char>(p[0]);
      } else {
        std::memcpy(buf, p, size);
      }
      return size;
    });
    pos_ += n;
    return true;
  }
  // A cell's text: checked as text() checks it, kept in place up to Symbol::kInline bytes.
  [[nodiscard]] KORVO_WIRE_INLINE bool symbol(korvo_protocol::frame::Symbol& out) {
    std::uint64_t n = 0;
    if (!length(n) || !claim(n) || !need(n)) return false;
    const auto* p = pos_;
    if (!is_utf8(p, static_cast<std::size_t>(n))) return fail(codec::InvalidUtf8{});
    out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    pos_ += n;
    return true;
  }
  // `count` screen cells into `out` (a type with `symbol`, `fg`, `bg` and `mods`), each read
  // exactly as symbol(), u32(), u32() and u16() read them. A cell of the usual shape (a symbol
  // of at most Symbol::kInline bytes, colours in their one- or five-byte forms) well inside the
  // input and the budget is read in one pass with one bounds check, the reader's position kept
  // in a register; any other cell, a bad one included, takes the checked reads, so the errors
  // are theirs.
  template <class Cell>
  [[nodiscard]] bool cells(Cell* out, std::size_t count) {
    const std::uint8_t* p = pos_;
    std::uint64_t used = used_;
    std::size_t i = 0;
    while (i < count) {
      // Cells that surely have room in the input and the budget, whatever their shape.
      const std::size_t room = fast_cells_with_room(p, used);
      const std::size_t stop = std::min(count, i + room);
      for (; i < stop; ++i) {
        Cell& c = out[i];
        const std::size_t n = p[0];
        const std::uint8_t* q = p + 1 + n;
        std::uint32_t fg = 0, bg = 0, mods = 0;
        // The symbol is taken last, once the whole cell is known to be of the usual shape.
        if (n > korvo_protocol::frame::Symbol::kInline || !short_utf8(p + 1, n) ||
            !fast_u32(q, fg) || !fast_u32(q, bg) || !fast_u16(q, mods)) {
          break;
        }
        c.symbol.assign_short(reinterpret_cast<const char*>(p + 1), n);
        c.fg = fg;
        c.bg = bg;
        c.mods = static_cast<std::uint16_t>(mods);
        used += kCellClaims + n;
        p = q;
      }
      if (i == count) break;
      if (i < stop || room == 0) {
        pos_ = p;
        used_ = used;
        Cell& c = out[i++];
        if (!symbol(c.symbol) || !u32(c.fg) || !u32(c.bg) || !u16(c.mods)) return false;
        p = pos_;
        used = used_;
      }
    }
    pos_ = p;
    used_ = used;
    return true;
  }
  // `count` symbols (a diff run's) into `out`, each read exactly as symbol() reads it, the short
  // ones well inside the input and the budget in one pass as in cells().
  [[nodiscard]] bool symbols(korvo_protocol::frame::Symbol* out, std::size_t count) {
    const std::uint8_t* p = pos_;
    std::uint64_t used = used_;
    for (std::size_t i = 0; i < count; ++i) {
      if (static_cast<std::size_t>(end_ - p) >= kFastSymbolBytes &&
          budget_ - used >= kFastSymbolBudget) {
        const std::uint8_t* q = p;
        if (fast_symbol(q, out[i])) {
          used += 8 + p[0];
          p = q;
          continue;
        }
      }
      pos_ = p;
      used_ = used;
      if (!symbol(out[i])) return false;
      p = pos_;
      used = used_;
    }
    pos_ = p;
    used_ = used;
    return true;
  }
  [[nodiscard]] bool bytes(std::vector<std::uint8_t>& out);
  // One character as its UTF-8 bytes (1 to 4); anything but a well-formed scalar is InvalidUtf8.
  [[nodiscard]] bool character(char32_t& c);

  // Reads a list's length and reserves `out` for as many of its elements as fit in
  // kListReserveBytes; the caller then reads the elements one by one.
  template <class T>
  [[nodiscard]] bool list_length(std::vector<T>& out, std::uint64_t& n) {
    if (!length(n)) return false;
    constexpr std::uint64_t kMaxReserve = std::max<std::size_t>(1, kListReserveBytes / sizeof(T));
    out.clear();
    out.reserve(static_cast<std::size_t>(std::min(n, kMaxReserve)));
    return true;
  }

  // The reason of the first failed read; valid only after a read returned false.
  const codec::DecodeError& error() const { return *error_; }
  // Bytes not read yet (ignored by the message decoder) and the budget spent so far.
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
  std::uint64_t budget_used() const { return used_; }

 private:
  KORVO_WIRE_INLINE bool claim(std::uint64_t n) {
    if (n > budget_ - used_) return fail(codec::LimitExceeded{});
    used_ += n;
    return true;
  }
  KORVO_WIRE_INLINE bool need(std::uint64_t n) {
    if (n > remaining()) return fail(codec::UnexpectedEnd{n - remaining()});
    return true;
  }
  // What the reads of one cell claim besides its symbol's bytes: a length, two colours, the
  // modifiers.
  static constexpr std::uint64_t kCellClaims = 8 + 4 + 4 + 2;
  // The fast cell path reads at most 1 + 7 + 5 + 5 + 3 bytes and loads 8 from the symbol's start;
  // the fast symbol path 1 + 7, and 8 from the symbol's start.
  static constexpr std::size_t kFastCellBytes = 24;
  static constexpr std::uint64_t kFastCellBudget =
      kCellClaims + korvo_protocol::frame::Symbol::kInline;
  static constexpr std::size_t kFastSymbolBytes = 9;
  // How many cells the fast path may take from `p` on without a check of its own: each takes at
  // most 21 bytes and claims at most kFastCellBudget, and each needs kFastCellBytes in front of it.
  std::size_t fast_cells_with_room(const std::uint8_t* p, std::uint64_t used) const {
    constexpr std::size_t kMostCellBytes = 1 + korvo_protocol::frame::Symbol::kInline + 5 + 5 + 3;
    const auto left = static_cast<std::size_t>(end_ - p);
    const std::uint64_t budget = budget_ - used;
    if (left < kFastCellBytes || budget < kFastCellBudget) return 0;
    const std::size_t by_bytes = (left - kFastCellBytes) / kMostCellBytes + 1;
    const auto by_budget =
        static_cast<std::size_t>((budget - kFastCellBudget) / kFastCellBudget + 1);
    return std::min(by_bytes, by_budget);
  }
  static constexpr std::uint64_t kFastSymbolBudget = 8 + korvo_protocol::frame::Symbol::kInline;
  // Whether the `n` (at most Symbol::kInline) bytes at `p` are UTF-8, eight bytes being readable
  // there: ASCII, which nearly every symbol is, in one test of all its bytes.
  KORVO_WIRE_INLINE static bool short_utf8(const std::uint8_t* p, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t text = word & ((std::uint64_t{1} << (8 * n)) - 1);
      if ((text & 0x8080808080808080ULL) == 0) return true;
    }
    return korvo_protocol::is_valid_utf8_short(p, n);
  }
  // A symbol of at most Symbol::kInline bytes from bytes known to be there; false for a longer
  // one or one that is not UTF-8, which the checked read then takes.
  KORVO_WIRE_INLINE static bool fast_symbol(const std::uint8_t*& p,
                                            korvo_protocol::frame::Symbol& out) {
    const std::size_t n = p[0];
    if (n > korvo_protocol::frame::Symbol::kInline || !short_utf8(p + 1, n)) {
      return false;
    }
    out.assign_short(reinterpret_cast<const char*>(p + 1), n);
    p += 1 + n;
    return true;
  }
  // A value in its one-byte form or in the one wider form `kMarker` names (a colour's 32-bit form,
  // the modifiers' 16-bit one), from bytes known to be there; false for any other form, which the
  // checked reads then take.
  template <class Wide, std::uint8_t kMarker>
  KORVO_WIRE_INLINE static bool fast_varint(const std::uint8_t*& p, std::uint32_t& v) {
    if (p[0] <= kMaxInline) {
      v = p[0];
      p += 1;
      return true;
    }
    if (p[0] != kMarker) return false;
    v = load_le<Wide>(p + 1);
    p += 1 + sizeof(Wide);
    return true;
  }
  KORVO_WIRE_INLINE static bool fast_u32(const std::uint8_t*& p, std::uint32_t& v) {
    return fast_varint<std::uint32_t, kMarker32>(p, v);
  }
  KORVO_WIRE_INLINE static bool fast_u16(const std::uint8_t*& p, std::uint32_t& v) {
    return fast_varint<std::uint16_t, kMarker16>(p, v);
  }
  // A variable-length integer for a field of `width` bytes (2, 4 or 8). The wide forms are
  // inline too: every palette or true colour in a frame takes the 4-byte form.
  KORVO_WIRE_INLINE bool varint(std::uint8_t width, std::uint64_t& v) {
    if (!need(1)) return false;
    const std::uint8_t marker = *pos_;
    if (marker <= kMaxInline) {
      ++pos_;
      v = marker;
      return true;
    }
    switch (marker) {
      case kMarker16:
        if (!need(3)) return false;
        v = load_le<std::uint16_t>(pos_ + 1);
        pos_ += 3;
        return true;
      case kMarker32:
        if (width < 4) return fail(codec::IntegerTooWide{width, 4});
        if (!need(5)) return false;
        v = load_le<std::uint32_t>(pos_ + 1);
        pos_ += 5;
        return true;
      case kMarker64:
        if (width < 8) return fail(codec::IntegerTooWide{width, 8});
        if (!need(9)) return false;
        v = load_le<std::uint64_t>(pos_ + 1);
        pos_ += 9;
        return true;
      default:
        return bad_marker(marker, width);
    }
  }
  // The wire is little-endian whatever the host.
  template <class T>
  static T load_le(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = std::byteswap(v);
    return v;
  }
  bool bad_marker(std::uint8_t marker, std::uint8_t width);
  KORVO_WIRE_INLINE static bool is_utf8(const std::uint8_t* p, std::size_t n) {
    // Cell symbols are mostly ASCII: check those bytes here and leave the rest to the full check.
    std::size_t i = 0;
    while (i < n && p[i] < 0x80) ++i;
    return i == n || is_utf8_slow(p + i, n - i);
  }
  static bool is_utf8_slow(const std::uint8_t* p, std::size_t n);
  // Records the first failure; always false. Kept out of line: it is off every hot path.
  [[gnu::cold]] bool fail(codec::DecodeError::Kind kind);

  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  std::uint64_t budget_;
  std::uint64_t used_ = 0;
  std::optional<codec::DecodeError> error_;
};

}  // namespace korvo_client::wire

#undef KORVO_WIRE_INLINE
