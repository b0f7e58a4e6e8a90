#include "korvo_client/codec_error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo_client::codec {

std::string DecodeError::message() const {
  return std::visit(
      Overloaded{
          [](const UnexpectedEnd& e) {
            return fmt::format("unexpected end of input: {} more bytes needed", e.needed);
          },
          [](const LimitExceeded&) {
            return std::string("the message exceeds the decoding limit of 67108864 bytes");
          },
          [](const IntegerTooWide& e) {
            return fmt::format("integer of {} bytes is too wide for a field of {} bytes", e.found,
                               e.expected);
          },
          [](const ReservedMarker& e) {
            return fmt::format("reserved integer marker 255 in a field of {} bytes", e.expected);
          },
          [](const InvalidOptionTag& e) {
            return fmt::format("invalid optional tag {}: expected 0 or 1", e.tag);
          },
          [](const InvalidUtf8&) { return std::string("invalid UTF-8 in a text"); },
          [](const InvalidBool& e) {
            return fmt::format("invalid boolean value {}: expected 0 or 1", e.byte);
          },
          [](const VariantOutOfRange& e) {
            return fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}",
                               e.index, e.count);
          },
      },
      kind_);
}

std::string DecodeError::debug() const {
  return std::visit(
      Overloaded{
          [](const UnexpectedEnd& e) {
            return fmt::format("UnexpectedEnd {{ needed: {} }}", e.needed);
          },
          [](const LimitExceeded&) { return std::string("LimitExceeded"); },
          [](const IntegerTooWide& e) {
            return fmt::format("IntegerTooWide {{ expected: {}, found: {} }}", e.expected, e.found);
          },
          [](const ReservedMarker& e) {
            return fmt::format("ReservedMarker {{ expected: {} }}", e.expected);
          },
          [](const InvalidOptionTag& e) { return fmt::format("InvalidOptionTag({})", e.tag); },
          [](const InvalidUtf8&) { return std::string("InvalidUtf8"); },
          [](const InvalidBool& e) { return fmt::format("InvalidBool({})", e.byte); },
          [](const VariantOutOfRange& e) {
            return fmt::format("VariantOutOfRange {{ index: {}, count: {} }}", e.index, e.count);
          },
      },
      kind_);
}

}  // namespace korvo_client::codec
