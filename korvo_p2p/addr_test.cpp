// Tests of the relay URL parser: what it accepts, its normal form and the reason of each refusal.
#include "korvo_p2p/addr.h"

#include <gtest/gtest.h>

#include "korvo_p2p/relay_config.h"

namespace korvo_p2p {
namespace {

// The normal text spells out the port even when it was left out (443 for https, 80 for http), ends
// in a slash and has a lower-case host. An IPv6 host is rewritten in its short form, 0:0::1
// becoming ::1; host() gives it bare while text() puts the brackets back.
TEST(RelayUrl, ParsesAndNormalises) {
  const struct {
    std::string_view text;
    std::string_view normal;
    std::string_view host;
    std::uint16_t port;
    bool tls;
  } kCases[] = {
      {"http://127.0.0.1:3340", "http://127.0.0.1:3340/", "127.0.0.1", 3340, false},
      {"http://127.0.0.1:3340/", "http://127.0.0.1:3340/", "127.0.0.1", 3340, false},
      {"https://Relay.Example.com", "https://relay.example.com:443/", "relay.example.com", 443,
       true},
      {"HTTP://localhost", "http://localhost:80/", "localhost", 80, false},
      {"http://[::1]:9000/", "http://[::1]:9000/", "::1", 9000, false},
      {"https://[0:0::1]", "https://[::1]:443/", "::1", 443, true},
      {"http://a-b.c1:65535", "http://a-b.c1:65535/", "a-b.c1", 65535, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto url = RelayUrl::parse(c.text);
    // Stops the test before the value is dereferenced; error() is evaluated only when the
    // assertion fails, when there is an error to read.
    ASSERT_TRUE(url.has_value()) << url.error().message();
    EXPECT_EQ(url->text(), c.normal);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->tls(), c.tls);
  }
}

// Where a URL could fail in several ways, the order of checks in parse picks the reason.
// "user:pw@relay" is refused for the @ before the colon is taken as the start of a port, and
// "1.2.3" has only digits and dots, so it is judged as an IPv4 address and not as a name.
TEST(RelayUrl, RefusesWithAReason) {
  const struct {
    std::string_view text;
    std::string_view reason;
  } kCases[] = {
      {"", "a relay URL begins with http:// or https://"},
      {"relay.example.com", "a relay URL begins with http:// or https://"},
      {"ftp://relay.example.com", "the scheme must be http or https"},
      {"http://", "empty host"},
      {"http://:80", "empty host"},
      {"http://relay/path", "a relay URL has no path, query or fragment"},
      {"http://relay?x=1", "a relay URL has no path, query or fragment"},
      {"http://relay#f", "a relay URL has no path, query or fragment"},
      {"http://user:pw@relay", "a relay URL has no user name or password"},
      {"http://relay:0", "invalid port number"},
      {"http://relay:65536", "invalid port number"},
      {"http://relay:", "invalid port number"},
      {"http://relay:12a", "invalid port number"},
      {"http://relay:-1", "invalid port number"},
      {"http://256.1.1.1", "invalid IPv4 address"},
      {"http://1.2.3", "invalid IPv4 address"},
      {"http://[::1", "invalid IPv6 address"},
      {"http://[zz::1]", "invalid IPv6 address"},
      {"http://[::1]x", "invalid IPv6 address"},
      {"http://re lay", "invalid host name"},
      {"http://-relay", "invalid host name"},
      {"http://relay..example", "invalid host name"},
      {"http://relay_x", "invalid host name"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto url = RelayUrl::parse(c.text);
    ASSERT_FALSE(url.has_value());
    EXPECT_EQ(url.error().message(), c.reason);
  }
}

TEST(RelayOptions, CustomRelaysAreASetKeyedByTheNormalText) {
  RelayOptions options;
  options.mode = RelayMode::Custom;
  // The first two spellings differ only in the final slash and normalise to one text, so three
  // URLs go in and two relays come out.
  for (auto text : {"http://127.0.0.1:3340", "http://127.0.0.1:3340/", "http://127.0.0.1:3341"}) {
    options.urls.push_back(*RelayUrl::parse(text));
  }
  const auto relays = effective_relays(options);
  ASSERT_EQ(relays.size(), 2u);
  EXPECT_EQ(relays[0].text(), "http://127.0.0.1:3340/");
  EXPECT_EQ(relays[1].text(), "http://127.0.0.1:3341/");

  // The URLs are still in options here, so the empty result shows that they count only in Custom
  // mode.
  options.mode = RelayMode::Default;
  EXPECT_TRUE(effective_relays(options).empty());
  options.mode = RelayMode::Disabled;
  EXPECT_TRUE(effective_relays(options).empty());
}

}  // namespace
}  // namespace korvo_p2p
