#include "korvo_client/io_error.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace korvo_client {
namespace {

std::string_view kind_name(IoError::Kind kind) {
  switch (kind) {
    case IoError::Kind::Os:
      return "Os";
    case IoError::Kind::UnexpectedEof:
      return "UnexpectedEof";
    case IoError::Kind::WriteZero:
      return "WriteZero";
    case IoError::Kind::BrokenPipe:
      return "BrokenPipe";
    case IoError::Kind::TimedOut:
      return "TimedOut";
    case IoError::Kind::InvalidData:
      return "InvalidData";
    case IoError::Kind::Other:
      return "Other";
  }
  return "Other";
}

std::string os_description(int os_error) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in `buffer`.
  return ::strerror_r(os_error, buffer, sizeof buffer);
}

}  // namespace

IoError IoError::from_errno(int os_error) { return IoError(Kind::Os, os_error, {}); }

IoError IoError::last_os_error() { return from_errno(errno); }

IoError IoError::custom(Kind kind, std::string text) { return IoError(kind, 0, std::move(text)); }

std::string IoError::message() const {
  if (kind_ == Kind::Os)
    return fmt::format("{} (os error {})", os_description(os_error_), os_error_);
  return text_;
}

std::string IoError::debug() const {
  if (kind_ == Kind::Os) {
    return fmt::format("Os {{ code: {}, message: \"{}\" }}", os_error_, os_description(os_error_));
  }
  return fmt::format("Custom {{ kind: {}, error: \"{}\" }}", kind_name(kind_), text_);
}

}  // namespace korvo_client
