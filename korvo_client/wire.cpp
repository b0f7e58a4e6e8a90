// korvo_client/wire.cpp — the slow paths of the encoding primitives: writing, UTF-8
// checks and failures. The per-cell fast paths stay inline in wire.h.
#include "korvo_client/wire.h"

#include "korvo_protocol/utf8.h"

namespace korvo_client::wire {

namespace {

// Little-endian, whatever the host: the daemon writes it that way on every platform.
void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Bytes in the UTF-8 sequence that `lead` starts, or 0 when no well-formed sequence starts with
// it (a continuation byte, the overlong leads C0 and C1, or a lead past U+10FFFF).
int sequence_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void Writer::varint(std::uint64_t v) {
  if (v <= kMaxInline) {
    out_.push_back(static_cast<std::uint8_t>(v));
  } else if (v <= 0xFFFF) {
    out_.push_back(kMarker16);
    put_le(out_, v, 2);
  } else if (v <= 0xFFFF'FFFF) {
    out_.push_back(kMarker32);
    put_le(out_, v, 4);
  } else {
    out_.push_back(kMarker64);
    put_le(out_, v, 8);
  }
}

void Writer::text(std::string_view s) {
  length(s.size());
  out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::bytes(std::span<const std::uint8_t> b) {
  length(b.size());
  out_.insert(out_.end(), b.begin(), b.end());
}

void Writer::character(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out_.push_back(static_cast<std::uint8_t>(c));
  } else if (c < 0x800) {
    out_.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
    out_.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out_.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
    out_.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    out_.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else {
    out_.push_back(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
    out_.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
    out_.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    out_.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  }
}

bool Reader::variant(std::uint32_t count, std::uint32_t& index) {
  if (!u32(index)) return false;
  if (index >= count) return fail(codec::VariantOutOfRange{index, count});
  return true;
}

bool Reader::boolean(bool& v) {
  std::uint8_t b = 0;
  if (!u8(b)) return false;
  if (b > 1) return fail(codec::InvalidBool{b});
  v = b == 1;
  return true;
}

bool Reader::option_tag(bool& present) {
  std::uint8_t tag = 0;
  if (!u8(tag)) return false;
  if (tag > 1) return fail(codec::InvalidOptionTag{tag});
  present = tag == 1;
  return true;
}

bool Reader::bytes(std::vector<std::uint8_t>& out) {
  std::uint64_t n = 0;
  if (!length(n) || !claim(n) || !need(n)) return false;
  out.assign(pos_, pos_ + n);
  pos_ += n;
  return true;
}

bool Reader::character(char32_t& c) {
  if (!need(1)) return false;
  const int n = sequence_length(*pos_);
  if (n == 0) return fail(codec::InvalidUtf8{});
  if (!claim(static_cast<std::uint64_t>(n)) || !need(static_cast<std::uint64_t>(n))) return false;
  if (!is_utf8_slow(pos_, static_cast<std::size_t>(n))) return fail(codec::InvalidUtf8{});
  static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t v = pos_[0] & kLeadMask[n];
  for (int i = 1; i < n; ++i) v = (v << 6) | (pos_[i] & 0x3F);
  c = v;
  pos_ += n;
  return true;
}

bool Reader::bad_marker(std::uint8_t marker, std::uint8_t width) {
  if (marker == kMarker128) return fail(codec::IntegerTooWide{width, 16});
  return fail(codec::ReservedMarker{width});
}

bool Reader::is_utf8_slow(const std::uint8_t* p, std::size_t n) {
  return korvo_protocol::is_valid_utf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

bool Reader::fail(codec::DecodeError::Kind kind) {
  if (!error_) error_.emplace(kind);
  return false;
}

}  // namespace korvo_client::wire
