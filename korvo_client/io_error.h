// korvo_client/io_error.h — an operating-system I/O failure, or one of the few I/O conditions
// the library names itself ("failed to fill whole buffer"). Its text is what people read.
//   if (n < 0) return std::unexpected(IoError::last_os_error());
#pragma once

#include <string>

namespace korvo_client {

class IoError {
 public:
  enum class Kind {
    Os,             // carries errno
    UnexpectedEof,  // a read ended before the bytes it needed
    WriteZero,      // a write accepted no bytes
    BrokenPipe,     // the other end is gone
    TimedOut,
    InvalidData,
    Other,
  };

  static IoError from_errno(int os_error);
  static IoError last_os_error();  // from the current errno
  static IoError custom(Kind kind, std::string text);

  Kind kind() const { return kind_; }
  int os_error() const { return os_error_; }  // 0 unless kind() is Os

  // The system's description and " (os error N)", or the custom text.
  std::string message() const;
  // For logs: "Os { code: 111, message: ... }" or "Custom { kind: UnexpectedEof, ... }".
  std::string debug() const;

  friend bool operator==(const IoError&, const IoError&) = default;

 private:
  IoError(Kind kind, int os_error, std::string text)
      : kind_(kind), os_error_(os_error), text_(std::move(text)) {}

  Kind kind_;
  int os_error_;
  std::string text_;
};

}  // namespace korvo_client
