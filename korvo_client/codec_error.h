// korvo_client/codec_error.h — why a session message could not be encoded or decoded in the
// session protocol's binary encoding. A decode failure drops the whole message.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace korvo_client::codec {

// Input ended inside a value; `needed` more bytes were required.
struct UnexpectedEnd {
  std::uint64_t needed;
  friend bool operator==(const UnexpectedEnd&, const UnexpectedEnd&) = default;
};
// A read would take the message past its 64 MiB decoding budget.
struct LimitExceeded {
  friend bool operator==(const LimitExceeded&, const LimitExceeded&) = default;
};
// An integer marker announces more bytes than the field holds (`found` > `expected`, in bytes).
struct IntegerTooWide {
  std::uint8_t expected;
  std::uint8_t found;
  friend bool operator==(const IntegerTooWide&, const IntegerTooWide&) = default;
};
// The reserved integer marker 255 in a field of `expected` bytes.
struct ReservedMarker {
  std::uint8_t expected;
  friend bool operator==(const ReservedMarker&, const ReservedMarker&) = default;
};
struct InvalidOptionTag {
  std::uint8_t tag;
  friend bool operator==(const InvalidOptionTag&, const InvalidOptionTag&) = default;
};
struct InvalidUtf8 {
  friend bool operator==(const InvalidUtf8&, const InvalidUtf8&) = default;
};
struct InvalidBool {
  std::uint8_t byte;
  friend bool operator==(const InvalidBool&, const InvalidBool&) = default;
};
// A union's variant index outside 0 <= i < `count`.
struct VariantOutOfRange {
  std::uint32_t index;
  std::uint32_t count;
  friend bool operator==(const VariantOutOfRange&, const VariantOutOfRange&) = default;
};

class DecodeError {
 public:
  using Kind = std::variant<UnexpectedEnd, LimitExceeded, IntegerTooWide, ReservedMarker,
                            InvalidOptionTag, InvalidUtf8, InvalidBool, VariantOutOfRange>;

  DecodeError(Kind kind) : kind_(kind) {}  // NOLINT: implicit from each kind
  const Kind& kind() const { return kind_; }

  // The kind and its values, e.g. "invalid value: integer `21`, expected variant index 0 <= i <
  // 21".
  std::string message() const;
  std::string debug() const;

  friend bool operator==(const DecodeError&, const DecodeError&) = default;

 private:
  Kind kind_;
};

// Encoding cannot fail for the messages this client builds; the frame writer reports a payload it
// cannot frame with one of these.
struct EncodeError {
  std::string text;
  std::string message() const { return text; }
  friend bool operator==(const EncodeError&, const EncodeError&) = default;
};

}  // namespace korvo_client::codec
