// Tests of the node's relay list: the default relays, and a given list parsed in order with each
// relay counted once.
#include "korvo_client/tolka/node/config.h"

#include <gtest/gtest.h>

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/tolka/node/start_error.h"
#include "korvo_p2p/relay_config.h"

namespace korvo_client::tolka::node {
namespace {

TEST(RelayOptions, AListIsParsedInOrderAndEachRelayCountsOnce) {
  using Urls = std::vector<std::string>;
  const struct {
    const char* name;
    std::optional<Urls> given;
    std::expected<std::vector<std::string>, std::string> want;  // normalised URLs, or the error
  } kCases[] = {
      {"none: the default relays", std::nullopt, std::vector<std::string>{}},
      {"one URL given twice", Urls{"http://127.0.0.1:3340", "http://127.0.0.1:3340/"},
       std::vector<std::string>{"http://127.0.0.1:3340/"}},
      {"order kept", Urls{"https://b.example", "http://a.example:1"},
       std::vector<std::string>{"https://b.example:443/", "http://a.example:1/"}},
      {"not a URL", Urls{"http://127.0.0.1:3340", "not a url", "ftp://x"},
       std::unexpected("invalid relay `not a url`")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto options = relay_options(c.given);
    // This has to be an ASSERT: the lines below read the error or the value of both sides, which
    // needs them to agree on which one they hold.
    ASSERT_EQ(options.has_value(), c.want.has_value());
    if (!options) {
      EXPECT_EQ(options.error().kind(), StartError::Kind::Relay);
      EXPECT_EQ(options.error().message(), c.want.error());
      continue;
    }
    // The mode tells a given list from none. With none given, `effective_relays` is expected to be
    // empty, so the mode is what shows that the defaults were chosen.
    EXPECT_EQ(options->mode, c.given ? korvo_p2p::RelayMode::Custom : korvo_p2p::RelayMode::Default);
    std::vector<std::string> got;
    for (const auto& url : korvo_p2p::effective_relays(*options)) got.push_back(url.text());
    EXPECT_EQ(got, *c.want);
  }
}

}  // namespace
}  // namespace korvo_client::tolka::node
