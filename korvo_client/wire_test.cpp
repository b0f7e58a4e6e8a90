#include "korvo_client/wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo_client::wire {
namespace {

using codec::DecodeError;
using Bytes = std::vector<std::uint8_t>;

Bytes written(std::uint64_t v) {
  Bytes out;
  Writer(out).u64(v);
  return out;
}

TEST(WireWriter, IntegersTakeTheirShortestForm) {
  const struct {
    std::uint64_t value;
    Bytes bytes;
  } kCases[] = {
      {0, {0x00}},
      {20, {0x14}},
      {250, {0xFA}},
      {251, {0xFB, 0xFB, 0x00}},
      {300, {0xFB, 0x2C, 0x01}},
      {65535, {0xFB, 0xFF, 0xFF}},
      {65536, {0xFC, 0x00, 0x00, 0x01, 0x00}},
      {70000, {0xFC, 0x70, 0x11, 0x01, 0x00}},
      {4294967295, {0xFC, 0xFF, 0xFF, 0xFF, 0xFF}},
      {5000000000, {0xFD, 0x00, 0xF2, 0x05, 0x2A, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(written(c.value), c.bytes);
    std::uint64_t back = 0;
    Reader r(c.bytes);
    ASSERT_TRUE(r.u64(back));
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(r.remaining(), 0u);
  }
}

// Which integer forms a field of each width takes; a non-shortest form that fits is accepted.
TEST(WireReader, FieldWidthDecidesWhichMarkersAreAccepted) {
  enum Width { k16, k32, k64 };
  const struct {
    Bytes bytes;
    Width width;
    std::uint64_t value;  // when accepted
    std::optional<DecodeError> error;
  } kCases[] = {
      {{0xFA}, k16, 250, {}},
      {{0xFB, 0x05, 0x00}, k16, 5, {}},
      {{0xFC, 0x05, 0x00, 0x00, 0x00}, k16, 0, DecodeError(codec::IntegerTooWide{2, 4})},
      {{0xFC, 0x05, 0x00, 0x00, 0x00}, k32, 5, {}},
      {{0xFD, 1, 0, 0, 0, 0, 0, 0, 0}, k16, 0, DecodeError(codec::IntegerTooWide{2, 8})},
      {{0xFD, 1, 0, 0, 0, 0, 0, 0, 0}, k32, 0, DecodeError(codec::IntegerTooWide{4, 8})},
      {{0xFD, 1, 0, 0, 0, 0, 0, 0, 0}, k64, 1, {}},
      {{0xFE, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       k64,
       0,
       DecodeError(codec::IntegerTooWide{8, 16})},
      {{0xFF}, k16, 0, DecodeError(codec::ReservedMarker{2})},
      {{0xFF}, k64, 0, DecodeError(codec::ReservedMarker{8})},
      {{}, k16, 0, DecodeError(codec::UnexpectedEnd{1})},
      {{0xFB, 0x05}, k16, 0, DecodeError(codec::UnexpectedEnd{1})},
      {{0xFD, 1, 2, 3}, k64, 0, DecodeError(codec::UnexpectedEnd{5})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes) + " width " + std::to_string(c.width));
    Reader r(c.bytes);
    std::uint64_t value = 0;
    bool ok = false;
    if (c.width == k16) {
      std::uint16_t v = 0;
      ok = r.u16(v);
      value = v;
    } else if (c.width == k32) {
      std::uint32_t v = 0;
      ok = r.u32(v);
      value = v;
    } else {
      ok = r.u64(value);
    }
    ASSERT_EQ(ok, !c.error);
    if (ok) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(r.error(), *c.error) << r.error().debug();
    }
  }
}

TEST(WireReader, BooleansAndOptionalTagsAreZeroOrOne) {
  for (std::uint8_t byte : {0, 1, 2, 255}) {
    SCOPED_TRACE(int{byte});
    const Bytes input{byte};
    bool b = false;
    Reader booleans(input);
    EXPECT_EQ(booleans.boolean(b), byte <= 1);
    if (byte <= 1) {
      EXPECT_EQ(b, byte == 1);
    } else {
      EXPECT_EQ(booleans.error(), DecodeError(codec::InvalidBool{byte}));
    }
    bool present = false;
    Reader tags(input);
    EXPECT_EQ(tags.option_tag(present), byte <= 1);
    if (byte > 1) {
      EXPECT_EQ(tags.error(), DecodeError(codec::InvalidOptionTag{byte}));
    } else {
      EXPECT_EQ(present, byte == 1);
    }
  }
}

TEST(WireReader, VariantIndexOutsideItsRangeNamesTheRange) {
  const Bytes input{0x03};
  std::uint32_t index = 0;
  Reader ok(input);
  EXPECT_TRUE(ok.variant(4, index));
  EXPECT_EQ(index, 3u);
  Reader refused(input);
  ASSERT_FALSE(refused.variant(3, index));
  EXPECT_EQ(refused.error(), DecodeError(codec::VariantOutOfRange{3, 3}));
  EXPECT_EQ(refused.error().message(),
            "invalid value: integer `3`, expected variant index 0 <= i < 3");
}

TEST(WireReader, TextsMustBeWellFormedUtf8) {
  const struct {
    Bytes bytes;  // after the length
    bool ok;
  } kCases[] = {
      {{}, true},
      {{'h', 'i'}, true},
      {{0xC3, 0xA9}, true},               // é
      {{0xE4, 0xB8, 0xAD}, true},         // U+4E2D
      {{0xF0, 0x9F, 0x91, 0x8D}, true},   // U+1F44D
      {{0xF4, 0x8F, 0xBF, 0xBF}, true},   // U+10FFFF
      {{0x80}, false},                    // a lone continuation byte
      {{0xC0, 0x80}, false},              // overlong NUL
      {{0xE0, 0x80, 0x80}, false},        // overlong
      {{0xED, 0xA0, 0x80}, false},        // a surrogate
      {{0xF4, 0x90, 0x80, 0x80}, false},  // past U+10FFFF
      {{'a', 0xE4, 0xB8}, false},         // truncated sequence
      {{0xE4, 0x41, 0xAD}, false},        // bad continuation
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    Bytes input{static_cast<std::uint8_t>(c.bytes.size())};
    input.insert(input.end(), c.bytes.begin(), c.bytes.end());
    std::string text = "old";
    Reader r(input);
    ASSERT_EQ(r.text(text), c.ok);
    if (c.ok) {
      EXPECT_EQ(text, std::string(c.bytes.begin(), c.bytes.end()));
    } else {
      EXPECT_EQ(r.error(), DecodeError(codec::InvalidUtf8{}));
    }
  }
}

TEST(WireCharacter, TravelsAsItsUtf8Bytes) {
  const struct {
    char32_t c;
    Bytes bytes;
  } kCases[] = {
      {U'a', {0x61}},
      {U'\u00e9', {0xC3, 0xA9}},
      {U'\u4e2d', {0xE4, 0xB8, 0xAD}},
      {U'\U0001F44D', {0xF0, 0x9F, 0x91, 0x8D}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    Bytes out;
    Writer(out).character(c.c);
    EXPECT_EQ(out, c.bytes);
    char32_t back = 0;
    Reader r(out);
    ASSERT_TRUE(r.character(back));
    EXPECT_EQ(back, c.c);
  }
  // Not scalar values: the peer gets U+FFFD rather than bytes it must refuse.
  for (char32_t bad : {char32_t{0xD800}, char32_t{0x110000}}) {
    Bytes out;
    Writer(out).character(bad);
    EXPECT_EQ(out, (Bytes{0xEF, 0xBF, 0xBD}));
  }
  for (const Bytes& bad : {Bytes{0xFF}, Bytes{0x80}, Bytes{0xED, 0xA0, 0x80}, Bytes{0xC3, 0x41}}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    char32_t c = 0;
    Reader r(bad);
    ASSERT_FALSE(r.character(c));
    EXPECT_EQ(r.error(), DecodeError(codec::InvalidUtf8{}));
  }
  char32_t c = 0;
  const Bytes truncated{0xE4, 0xB8};
  Reader early(truncated);
  ASSERT_FALSE(early.character(c));
  EXPECT_EQ(early.error(), DecodeError(codec::UnexpectedEnd{1}));
}

TEST(WireReader, EachReadCountsItsWidthAgainstTheBudget) {
  const Bytes input{0x05, 0x05, 0x05, 0x05, 0x01, 0x00, 0x02, 'h', 'i', 0x09, 0x01, 0x07, 'x'};
  Reader r(input);
  std::uint16_t a;
  std::uint32_t b, index;
  std::uint64_t c;
  bool d, present;
  std::string text;
  std::uint8_t e;
  char32_t ch;
  ASSERT_TRUE(r.u16(a) && r.u32(b) && r.u64(c) && r.variant(10, index) && r.boolean(d) &&
              r.option_tag(present) && r.text(text) && r.u8(e));
  EXPECT_EQ(r.budget_used(), 2u + 4 + 8 + 4 + 1 + 1 + (8 + 2) + 1);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(r.bytes(bytes) && r.character(ch));
  EXPECT_EQ(r.budget_used(), 31u + (8 + 1) + 1);
}

// A length is counted before its bytes are looked for, so a claimed 64 MiB text fails at once
// without waiting for, or reserving, its bytes.
TEST(WireReader, TextLongerThanTheBudgetIsRefusedBeforeItsBytes) {
  const auto with_length = [](std::uint64_t n) {
    Bytes out;
    Writer(out).length(n);
    return out;
  };
  const std::uint64_t fits = kDecodeBudget - 8;  // the length itself counts 8
  const Bytes at_limit = with_length(fits), past_limit = with_length(fits + 1),
              far_past = with_length(~std::uint64_t{0});
  std::string text;
  Reader within(at_limit);
  ASSERT_FALSE(within.text(text));
  EXPECT_EQ(within.error(), DecodeError(codec::UnexpectedEnd{fits})) << within.error().debug();
  Reader past(past_limit);
  ASSERT_FALSE(past.text(text));
  EXPECT_EQ(past.error(), DecodeError(codec::LimitExceeded{})) << past.error().debug();
  Reader huge(far_past);
  std::vector<std::uint8_t> bytes;
  ASSERT_FALSE(huge.bytes(bytes));
  EXPECT_EQ(huge.error(), DecodeError(codec::LimitExceeded{}));
}

TEST(WireReader, ListReservesAtMostOneMebibyteWhateverItsLengthClaims) {
  Bytes input;
  Writer(input).length(std::uint64_t{1} << 40);
  std::uint64_t n = 0;
  std::vector<std::string> big;
  Reader r(input);
  ASSERT_TRUE(r.list_length(big, n));
  EXPECT_EQ(n, std::uint64_t{1} << 40);
  EXPECT_LE(big.capacity() * sizeof(std::string), kListReserveBytes + sizeof(std::string));
  std::vector<std::uint16_t> small;
  Bytes three{0x03};
  Reader s(three);
  ASSERT_TRUE(s.list_length(small, n));
  EXPECT_EQ(small.capacity(), 3u);
}

TEST(DecodeError, MessagesNameTheKindAndItsValues) {
  const struct {
    DecodeError error;
    std::string_view text;
  } kCases[] = {
      {DecodeError(codec::UnexpectedEnd{3}), "unexpected end of input: 3 more bytes needed"},
      {DecodeError(codec::LimitExceeded{}),
       "the message exceeds the decoding limit of 67108864 bytes"},
      {DecodeError(codec::IntegerTooWide{2, 4}),
       "integer of 4 bytes is too wide for a field of 2 bytes"},
      {DecodeError(codec::ReservedMarker{2}), "reserved integer marker 255 in a field of 2 bytes"},
      {DecodeError(codec::InvalidOptionTag{2}), "invalid optional tag 2: expected 0 or 1"},
      {DecodeError(codec::InvalidUtf8{}), "invalid UTF-8 in a text"},
      {DecodeError(codec::InvalidBool{2}), "invalid boolean value 2: expected 0 or 1"},
      {DecodeError(codec::VariantOutOfRange{21, 21}),
       "invalid value: integer `21`, expected variant index 0 <= i < 21"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.error.message(), c.text);
}

}  // namespace
}  // namespace korvo_client::wire
