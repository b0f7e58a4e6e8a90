#include "korvo/gui/browser/address.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

TEST(NormalizeAddress, LocalHostsOverHttpDottedOverHttpsTheRestSearched) {
  const std::string search(kSearchAddress);
  const struct {
    std::string_view typed;
    std::optional<std::string> address;
  } kCases[] = {
      {" localhost:3000 ", "http://localhost:3000"},
      {"127.0.0.1:8000/x", "http://127.0.0.1:8000/x"},
      {"app.localhost", "http://app.localhost"},
      {".localhost", "http://.localhost"},
      {"localhost:", "http://localhost:"},
      {"a.b:8443/c?d", "https://a.b:8443/c?d"},
      {"a.b", "https://a.b"},
      // The local test is case-sensitive, and the host has no dot.
      {"LOCALHOST", search + "LOCALHOST"},
      // After the colon is not all digits: the whole host part is the host.
      {"host:abc", search + "host%3Aabc"},
      {"[::1]:8080", search + "%5B%3A%3A1%5D%3A8080"},
      {"two words.x", search + "two%20words.x"},
      {"a+b", search + "a%2Bb"},
      // Leading zeros are no IPv4 address, so the dotted host goes over https.
      {"127.0.0.01:80", "https://127.0.0.01:80"},
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"", std::nullopt},
      {" \t\u3000", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(normalize_address(c.typed), c.address);
  }
}

// The fixture holds 200 random UTF-8 texts with an inner space, each with what Python's
// urllib.parse.quote(s, safe='-._~') makes of it.
TEST(NormalizeAddress, SearchQueryEncodesLikePythonsQuote) {
  std::ifstream in(KORVO_BROWSER_TESTDATA "/search_quotes.jsonl");
  ASSERT_TRUE(in) << "missing fixture";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    const auto pair = korvo_client::parse_json_or_discarded(line);
    ASSERT_TRUE(pair.is_array());
    const std::string text = pair[0].get<std::string>();
    SCOPED_TRACE(text);
    EXPECT_EQ(normalize_address(text), std::string(kSearchAddress) + pair[1].get<std::string>());
    ++checked;
  }
  EXPECT_EQ(checked, 200);
}

TEST(WebUrl, AcceptsOnlyHttpAndHttpsAndQuotesTheAgentsText) {
  const struct {
    std::string_view sent;
    std::expected<std::string, std::string> result;
  } kCases[] = {
      {"", std::unexpected("the URL is empty")},
      {"  ", std::unexpected("the URL is empty")},
      {"file:///etc/passwd",
       std::unexpected("the Browser opens only http and https URLs, not \"file:///etc/passwd\"")},
      {"javascript:alert(\"x\\\")://",
       std::unexpected("the Browser opens only http and https URLs, not "
                       "\"javascript:alert(\\\"x\\\\\\\")://\"")},
      {"HTTPS://x", "HTTPS://x"},
      {"Http://x/y", "Http://x/y"},
      {"ftp://x", std::unexpected("the Browser opens only http and https URLs, not \"ftp://x\"")},
      {"hello world", std::string(kSearchAddress) + "hello%20world"},
      {"localhost:5173/app", "http://localhost:5173/app"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(web_url(c.sent), c.result);
  }
}

}  // namespace
}  // namespace korvo::gui::browser
