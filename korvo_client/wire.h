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
  // The character's UTF-8 bytes, no length. A value that is not a Unicode scalar value (a
  // surrogate, or past U+10FFFF) is written as U+FFFD so that the peer never sees broken UTF-8.
  void character(char32_t c);

 private:
  void varint(std::uint64_t v);

  std::vector<std::uint8_t>& out_;
};

// Reads encoded values from one message's bytes, keeping the decoding budget. Every read returns
// false on failure and leaves the reason in error(); after a failure the reader must be dropped.
// The budget: a 16-bit integer counts 2, a 32-bit integer or variant index 4, a 64-bit integer or
// a length 8, a boolean, optional tag or 8-bit integer 1, a text, byte string or character its
// bytes. A read that would take the total past kDecodeBudget fails with LimitExceeded.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> input)
      : pos_(input.data()), end_(input.data() + input.size()) {}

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
    if (n > kDecodeBudget - used_) return fail(codec::LimitExceeded{});
    used_ += n;
    return true;
  }
  KORVO_WIRE_INLINE bool need(std::uint64_t n) {
    if (n > remaining()) return fail(codec::UnexpectedEnd{n - remaining()});
    return true;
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
  std::uint64_t used_ = 0;
  std::optional<codec::DecodeError> error_;
};

}  // namespace korvo_client::wire

#undef KORVO_WIRE_INLINE
