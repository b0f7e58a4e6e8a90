#include "korvo_agent/error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace korvo_agent {
namespace {

TEST(AgentError, EveryVariantShowsItsText) {
  const struct {
    Error error;
    std::string_view text;
  } kCases[] = {
      {korvo_client::IoError::from_errno(ECONNREFUSED),
       "io error: Connection refused (os error 111)"},
      {error::MissingField{"pairing.code"}, "the gateway descriptor is missing `pairing.code`"},
      {error::NoDescriptor{}, "the gateway closed before printing a descriptor"},
      {error::Descriptor{"expected value at line 1 column 1"},
       "could not parse the gateway descriptor: expected value at line 1 column 1"},
      {error::Gateway{"pairing rejected"}, "gateway error: pairing rejected"},
      {error::P2p{"bind failed"}, "peer-to-peer transport error: bind failed"},
      {error::DeviceStore{"bad file"}, "device store error: bad file"},
      {error::Service{"HOME is not set"}, "service error: HOME is not set"},
      {error::Timeout{"gateway pairing"}, "gateway pairing timed out"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.error.message(), c.text);
  }
}

}  // namespace
}  // namespace korvo_agent
