#include "korvo_client/error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace korvo_client::error {
namespace {

TEST(Error, MessagesAreTheUserFacingTexts) {
  const IoError refused = IoError::from_errno(ECONNREFUSED);
  const struct {
    Error error;
    std::string text;
  } kCases[] = {
      {Io{refused}, "transport error: Connection refused (os error 111)"},
      {Protocol{refused}, "Connection refused (os error 111)"},
      {NotFound{"/tmp/dasko-501/0123456789abcdef-client.sock"},
       "no Dasko server at /tmp/dasko-501/0123456789abcdef-client.sock"},
      {VersionMismatch{3, 2}, "protocol mismatch: client speaks 3, server speaks 2"},
      {Rejected{""}, "server rejected the connection: "},
      {Rejected{"busy"}, "server rejected the connection: busy"},
      {HandshakeClosed{}, "server closed the connection during the handshake"},
      {InvalidSession{"a b"}, "invalid session name: a b"},
      {ServerStart{"exit status 1"}, "could not start Dasko server: exit status 1"},
      {Control{"pane.current: no focused pane"},
       "control API error: pane.current: no focused pane"},
      {Machine{"could not capture the remote command's stdin"},
       "could not capture the remote command's stdin"},
      {Connector{"agent not running"}, "connector error: agent not running"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.message(), c.text);
  }
}

TEST(Error, ProtocolErrorsPrefixCodecAndDecodeButNotIo) {
  const IoError eof = IoError::custom(IoError::Kind::UnexpectedEof, "failed to fill whole buffer");
  EXPECT_EQ(Error(ProtocolError(eof)).message(), "failed to fill whole buffer");
  EXPECT_EQ(Error(eof).message(), "transport error: failed to fill whole buffer");
  EXPECT_EQ(Error(ProtocolError(codec::EncodeError{"frame too large"})).message(),
            "protocol codec error: frame too large");
  EXPECT_EQ(
      Error(ProtocolError(codec::DecodeError(codec::VariantOutOfRange{21, 21}))).message(),
      "protocol decode error: invalid value: integer `21`, expected variant index 0 <= i < 21");
}

TEST(Error, SourceIsTheUnderlyingCause) {
  const IoError refused = IoError::from_errno(ECONNREFUSED);
  EXPECT_EQ(Error(refused).source(), refused.message());
  EXPECT_EQ(Error(ProtocolError(refused)).source(), std::nullopt);
  EXPECT_EQ(Error(ProtocolError(codec::DecodeError(codec::InvalidBool{2}))).source(),
            "invalid boolean value 2: expected 0 or 1");
  EXPECT_EQ(Error(NotFound{"/x"}).source(), std::nullopt);
  EXPECT_EQ(Error(Control{"x"}).source(), std::nullopt);
}

TEST(Error, DebugNamesTheVariantAndItsFields) {
  EXPECT_EQ(Error(NotFound{"/x.sock"}).debug(), "NotFound { path: \"/x.sock\" }");
  EXPECT_EQ(Error(VersionMismatch{20, 19}).debug(), "VersionMismatch { client: 20, server: 19 }");
  EXPECT_EQ(Error(HandshakeClosed{}).debug(), "HandshakeClosed");
  EXPECT_EQ(Error(ProtocolError(codec::DecodeError(codec::LimitExceeded{}))).debug(),
            "Protocol(Decode(LimitExceeded))");
}

}  // namespace
}  // namespace korvo_client::error
