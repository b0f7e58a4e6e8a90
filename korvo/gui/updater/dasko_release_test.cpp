// korvo/gui/updater/dasko_release_test.cpp — the pinned release source, the daemon's engine check,
// the installed version read from stand-in daemons, and the look-up of the project's latest
// release on the loopback server.
#include "korvo/gui/updater/dasko_release.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "korvo/gui/updater/dasko_pin.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo_client/netlog.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;

// Spelled out rather than built from the pin, so the tests check the name that latest_release()
// composes. It has to change together with the test pin's version.
constexpr std::string_view kAssetName = "dasko-v0.14.3-x86_64-unknown-linux-musl.tar.gz";

// Takes the first entry, while latest_release() searches by triple. The two agree only while the
// test pin lists kDaskoTriple first.
std::string test_pin_digest() { return pinned_daemon_version()->entries.at(0).sha256; }

TEST(DaskoReleaseSource, OffersThePinnedArchiveUnderTheReleaseBase) {
  const std::string github =
      "https://github.com/" + std::string(KORVO_DASKO_GITHUB_OWNER) + "/dasko/releases/download";
  // The rows cover a plain base, a base whose trailing slash is kept and so doubled, a blank value
  // and an unset one. The last two must give the same GitHub URL.
  const struct {
    std::optional<std::string> base;
    std::string url;
  } kCases[] = {
      {"http://127.0.0.1:9", "http://127.0.0.1:9/v0.14.3/" + std::string(kAssetName)},
      {"http://h/base/", "http://h/base//v0.14.3/" + std::string(kAssetName)},
      {" \t", github + "/v0.14.3/" + std::string(kAssetName)},
      {std::nullopt, github + "/v0.14.3/" + std::string(kAssetName)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.base.value_or("unset"));
    // Lives to the end of the iteration, so the base holds for the call below and does not reach
    // the next row.
    ScopedEnv env({{"DASKO_UPDATE_RELEASE_BASE", c.base}});
    const auto release = latest_release(DaskoReleaseSource{});
    ASSERT_TRUE(release) << release.error().message();
    EXPECT_EQ(release->version.to_string(), "0.14.3");
    EXPECT_EQ(release->tag, "v0.14.3");
    EXPECT_EQ(release->asset.name, kAssetName);
    EXPECT_EQ(release->asset.url, c.url);
    EXPECT_EQ(release->asset.sha256, test_pin_digest());
    // A pin line carries only a triple and a digest, so the size, both signature fields and the
    // notes must stay empty instead of holding made-up values.
    EXPECT_EQ(release->asset.size, std::nullopt);
    EXPECT_EQ(release->asset.signature, std::nullopt);
    EXPECT_EQ(release->asset.signature_url, std::nullopt);
    EXPECT_EQ(release->notes, std::nullopt);
  }
}

// The installed version comes from `dasko --version`; the engine then offers the pinned release
// only to an older daemon, or to one whose version cannot be read.
TEST(DaemonVersion, ReadsTheInstalledDaemonAndTheEngineOffersThePinToOlderOnes) {
  // `version` is what daemon_version() must read and `offered` what the engine must then decide.
  // 0.14.3-rc.1 is offered the pin because a pre-release sorts before its release. The rows
  // without a version are offered it because the configuration falls back to 0.0.0.
  const struct {
    const char* label;
    std::optional<std::string> body;  // none: no binary at DASKO_BIN
    std::optional<std::string> version;
    bool offered;
  } kCases[] = {
      {"name, version, build", "echo 'dasko v0.14.2 (abc)'", "0.14.2", true},
      {"every leading v", "echo 'dasko vv0.15.0'", "0.15.0", false},
      {"the pinned version", "printf 'dasko\\n0.14.3\\n'", "0.14.3", false},
      {"a pre-release of the pin", "echo 'dasko 0.14.3-rc.1'", "0.14.3-rc.1", true},
      {"no output", "true", std::nullopt, true},
      {"no version among the words", "echo 'dasko (unknown build)'", std::nullopt, true},
      {"exit 1", "echo 'dasko v0.14.2'; exit 1", std::nullopt, true},
      {"no binary", std::nullopt, std::nullopt, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    if (c.body) write_stand_in(dir.path() / "dasko", *c.body);
    ScopedEnv env({{"DASKO_BIN", (dir.path() / "dasko").string()},
                   {"DASKO_UPDATE_RELEASE_BASE", "http://127.0.0.1:9"}});
    const auto installed = daemon_version();
    EXPECT_EQ(installed ? std::optional(installed->to_string()) : std::nullopt, c.version);

    const EngineConfig config = daemon_engine_config(installed);
    EXPECT_TRUE(config.require_sha256);
    EXPECT_FALSE(config.require_signature);
    EXPECT_EQ(config.public_key, "");
    // Port 9 answers nothing: an offer made here was made without a request.
    const auto found = is_newer(config);
    // Two layers are checked: the outer result must hold, since having nothing to offer is not an
    // error, and the inner optional tells whether there is an offer.
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->has_value(), c.offered);
    if (*found) {
      EXPECT_EQ((*found)->asset.name, kAssetName);
    }
  }
}

// Points the manifest look-up at a loopback server and turns its result into text, so that rows
// can compare it with a plain string.
class LatestDaskoRelease : public ::testing::Test {
 protected:
  std::optional<std::string> check(const std::string& url) {
    // Set only for this one call, so each check names its own URL and leaves no setting behind.
    ScopedEnv env({{"DASKO_UPDATE_MANIFEST", url}});
    const auto latest = check_daemon_release();
    return latest ? std::optional(latest->to_string()) : std::nullopt;
  }

  // Keeps a proxy configured on the test machine from standing between the client and the loopback
  // server. Declared before the server, so it is in place before the server is built and is undone
  // after the server is destroyed.
  ScopedEnv no_proxy_{{"no_proxy", "*"}};
  TestHttpServer server_;
};

TEST_F(LatestDaskoRelease, NamesOnlyANewerPublishedVersion) {
  // A manifest body of exactly `size` bytes that names `version`.
  const auto padded = [](std::string_view version, std::size_t size) {
    std::string body = "{\"version\":\"" + std::string(version) + "\",\"pad\":\"";
    // Fills up to `size`, less the two closing characters. With "v0.15.0" the opening takes 28
    // bytes, so a body of 10,485,760 bytes gets 10,485,730 "x". `size` must be at least the
    // opening plus 2, or the unsigned subtraction wraps.
    body.append(size - body.size() - 2, 'x');
    return body + "\"}";
  };
  // The oversized bodies and the one with the bad byte all name v0.15.0, which is newer than the
  // pin, so an empty result there comes from the limit or the encoding and not from the
  // comparison. 11 << 20 is 11,534,336 bytes, above the limit of 10,485,760.
  const struct {
    const char* label;
    std::string body;
    bool sized;
    std::optional<std::string> latest;
  } kCases[] = {
      {"newer", R"({"version":"v0.15.0"})", true, "0.15.0"},
      {"blanks around it", R"({"notes":1,"version":" v0.15.0-rc.2 "})", true, "0.15.0-rc.2"},
      {"the pin itself", R"({"version":"0.14.3"})", true, std::nullopt},
      {"older", R"({"version":"v0.14.2"})", true, std::nullopt},
      {"not a version", R"({"version":"latest"})", true, std::nullopt},
      {"not text", R"({"version":15})", true, std::nullopt},
      {"no version", R"({"tag":"v0.15.0"})", true, std::nullopt},
      {"not JSON", "v0.15.0", true, std::nullopt},
      {"not UTF-8", "{\"version\":\"v0.15.0\",\"x\":\"\xff\"}", true, std::nullopt},
      {"exactly at the limit", padded("v0.15.0", kDaskoManifestLimit), true, "0.15.0"},
      {"one byte past the limit", padded("v0.15.0", kDaskoManifestLimit + 1), true, std::nullopt},
      {"11 MiB", padded("v0.15.0", 11 << 20), true, std::nullopt},
      {"11 MiB without a length", padded("v0.15.0", 11 << 20), false, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // The unsized form leaves the client without an announced length, so the limit has to be
    // applied to the bytes as they arrive.
    if (c.sized) {
      server_.serve("/latest.json", c.body);
    } else {
      server_.serve_unsized("/latest.json", c.body);
    }
    EXPECT_EQ(check(server_.url("/latest.json")), c.latest);
  }
  // This path was not served: a failed request must give nothing, just as an older version does.
  EXPECT_EQ(check(server_.url("/missing.json")), std::nullopt);
}

TEST_F(LatestDaskoRelease, NotesTheCallAndItsHostInTheNetworkLog) {
  namespace netlog = korvo_client::netlog;
  server_.serve("/latest.json", R"({"version":"v0.15.0"})");
  const std::string host = server_.url("").substr(std::string_view("http://").size());
  // The log outlives a single test, so the count is compared with its value before the call and
  // not with 1.
  const auto before = netlog::call_counts(netlog::Kind::ReleaseCheck);
  ASSERT_EQ(check(server_.url("/latest.json")), "0.15.0");
  EXPECT_EQ(netlog::call_counts(netlog::Kind::ReleaseCheck), before + 1);
  const auto entries = netlog::recent(1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, netlog::Kind::ReleaseCheck);
  EXPECT_EQ(entries[0].label, "update check");
  EXPECT_EQ(entries[0].detail, host);
  EXPECT_TRUE(entries[0].ok);
  EXPECT_TRUE(entries[0].took.has_value());

  // A stopped server: nothing, and the call is noted as failed.
  std::string stopped;
  {
    // The server is destroyed at the end of this block while its URL is kept, which leaves an
    // address where it no longer listens.
    TestHttpServer gone;
    stopped = gone.url("/latest.json");
  }
  EXPECT_EQ(check(stopped), std::nullopt);
  EXPECT_FALSE(netlog::recent(1).at(0).ok);
  // Without "://" the whole URL is the host.
  EXPECT_EQ(check("127.0.0.1:9/latest.json"), std::nullopt);
  EXPECT_EQ(netlog::recent(1).at(0).detail, "127.0.0.1:9/latest.json");
}

}  // namespace
}  // namespace korvo::gui::updater
