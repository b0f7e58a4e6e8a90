/*
 * Runs the release check and the verification against a manifest on a loopback server, signed with
 * a key made for the test. Each test starts from a complete, valid asset in JSON, changes one
 * thing, publishes it at /m.json and calls is_newer, so manifest parsing and asset choice take
 * part as well. The verification test then passes the parsed asset to verify along with a local
 * file; the archive itself is never downloaded. Expected messages are written out in full, or up
 * to the point where their details vary.
 */
#include "korvo/gui/updater/engine.h"

#include <gtest/gtest.h>

#include "korvo/gui/updater/minisign.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_signer.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

using korvo_client::Json;

constexpr std::string_view kAssetBytes = "the new client\n";
// A feed on the loopback server, signed by a throw-away key.
class EngineTest : public ::testing::Test {
 protected:
  // Prepares the digest and signature of kAssetBytes and sets 2026.11.2 as the installed version,
  // against which the versions in the tests are compared.
  void SetUp() override {
    if (!signer_.ok()) GTEST_SKIP() << "minisign is not installed";
    korvo_testing::write_file(dir_.path() / "asset", kAssetBytes);
    sha256_ = *sha256_file(dir_.path() / "asset");
    signature_ = signer_.sign(kAssetBytes);
    config_.public_key = signer_.public_key();
    config_.current_version = *parse_version("2026.11.2");
    config_.source = ReleaseSource{server_.url("/m.json"), "linux", "x86_64", "tar.gz"};
  }

  // A fresh, valid manifest entry whose os, arch and format match the configured source. The tests
  // alter their own copy. Nothing is served at the asset's URL, since these tests have no need to
  // download it.
  Json asset() const {
    return Json{{"name", "korvo.tar.gz"}, {"url", server_.url("/korvo.tar.gz")},
                {"sha256", sha256_},      {"signature", signature_},
                {"os", "linux"},          {"arch", "x86_64"},
                {"format", "tar.gz"}};
  }
  // Puts a manifest with this single asset at the address the configuration reads, in place of the
  // one published before.
  void publish(const std::string& version, const Json& asset) {
    server_.serve("/m.json", Json{{"version", version}, {"assets", Json::array({asset})}}.dump());
  }

  // The feed is on this machine: a proxy of the environment must not carry the requests.
  korvo_testing::ScopedEnv no_proxy_ = korvo_testing::ScopedEnv({{"no_proxy", "*"}});
  korvo_testing::TempDir dir_;
  TestSigner signer_;
  TestHttpServer server_;
  EngineConfig config_;
  std::string sha256_;
  std::string signature_;
};

// The cases cover an equal version, a pre-release of the installed version (which sorts below it),
// an older one and two newer ones. A leading "v" and surrounding spaces do not matter, and the
// reported version comes without them.
TEST_F(EngineTest, CheckReportsANewerReleaseWithoutDownloadingIt) {
  const struct {
    std::string_view version;
    std::optional<std::string_view> found;
  } kCases[] = {
      {"2026.11.2", std::nullopt},
      {"v2026.11.2-rc.1", std::nullopt},
      {"2026.11.1", std::nullopt},
      {"v2026.11.3", "2026.11.3"},
      {" 2026.12.0-beta.1 ", "2026.12.0-beta.1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version);
    publish(std::string(c.version), asset());
    const auto found = is_newer(config_);
    ASSERT_TRUE(found) << found.error().message();
    // The result has two layers: the outer one says whether the check worked, the inner one
    // whether there is a newer release. "Up to date" is a success with an empty inner value.
    ASSERT_EQ(found->has_value(), c.found.has_value());
    if (c.found) {
      EXPECT_EQ((*found)->version.to_string(), *c.found);
      EXPECT_EQ((*found)->asset.sha256, sha256_);
    }
  }
  // Any request besides the manifest would mean that the check had started to fetch the release.
  for (const std::string& path : server_.requested()) EXPECT_EQ(path, "/m.json");
}

TEST_F(EngineTest, CheckFailsWithTheEngineTexts) {
  Json no_signature = asset();
  no_signature.erase("signature");
  Json blank_signature = asset();
  // Blank texts in both fields must count as publishing no signature, giving the same message as a
  // missing field.
  blank_signature["signature"] = "  ";
  blank_signature["signature_url"] = " ";
  Json bad_sum = asset();
  // One digit is dropped and a "g" added, so the length is still 64 and it is the digit test that
  // refuses it.
  bad_sum["sha256"] = sha256_.substr(1) + "g";
  Json bad_signature = asset();
  // The first 40 characters are not a whole signature, so decoding fails during the check, before
  // any download.
  bad_signature["signature"] = signature_.substr(0, 40);
  Json other_platform = asset();
  // The source asks for x86_64. The case uses the installed version to show that a missing asset
  // is reported even when there is nothing to update to.
  other_platform["arch"] = "arm64";

  const struct {
    const char* label;
    std::string version;
    Json asset;
    std::string_view message_start;
  } kCases[] = {
      {"no signature", "2027.1.0", no_signature,
       "verification policy not satisfied: policy requires a minisign signature, but the "
       "release publishes none"},
      {"blank signature", "2027.1.0", blank_signature,
       "verification policy not satisfied: policy requires a minisign signature, but the "
       "release publishes none"},
      {"checksum not a digest", "2027.1.0", bad_sum,
       "failed to parse release metadata: the asset `korvo.tar.gz` publishes a sha256 that is "
       "not 64 hexadecimal digits"},
      {"signature cut short", "2027.1.0", bad_signature,
       "signature verification failed: invalid signature: "},
      {"no asset even when not newer", "2026.11.2", other_platform,
       "no release asset matched the current platform (linux/x86_64)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    publish(c.version, c.asset);
    const auto found = is_newer(config_);
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.error().message().starts_with(c.message_start)) << found.error().message();
  }

  EngineConfig no_key = config_;
  // The published asset is valid here, so the missing key is the only possible cause.
  no_key.public_key = "";
  publish("2027.1.0", asset());
  EXPECT_EQ(is_newer(no_key).error().message(),
            "verification policy not satisfied: policy requires a minisign signature, but no "
            "public key is configured");

  EngineConfig missing = config_;
  // std::get gives a reference into the copied configuration, so config_ keeps its own address.
  std::get<ReleaseSource>(missing.source).manifest_url = server_.url("/none.json");
  EXPECT_EQ(is_newer(missing).error().message(), "http error: HTTP status 404");
  // The body is one byte over the limit: 4 << 20 is 4194304, and 4194305 spaces are served. The
  // size is refused before the content is ever parsed.
  server_.serve("/big.json", std::string(kManifestLimit + 1, ' '));
  std::get<ReleaseSource>(missing.source).manifest_url = server_.url("/big.json");
  EXPECT_EQ(is_newer(missing).error().message(),
            "http error: the answer is larger than 4194304 bytes");
  std::get<ReleaseSource>(missing.source).manifest_url = "file:///etc/passwd";
  EXPECT_TRUE(is_newer(missing).error().message().starts_with("http error: "));
}

TEST_F(EngineTest, VerifyChecksTheDigestAndTheSignatureOfTheDownload) {
  // Passes the asset through publishing and is_newer, so verify receives it as the parser builds
  // it. A changed asset must therefore still pass the check's own tests. EXPECT is used because
  // ASSERT cannot return from a lambda with a value; on failure an empty Asset comes back.
  const auto release = [&](const Json& a) {
    publish("2027.1.0", a);
    auto found = is_newer(config_);
    EXPECT_TRUE(found && *found) << (found ? "" : found.error().message());
    return found && *found ? (*found)->asset : Asset{};
  };
  const auto file = dir_.path() / "asset";
  EXPECT_TRUE(verify(config_, file, release(asset())));

  // One added character is enough to change the digest. The signature would not match either, but
  // the checksum is compared first and gives the message.
  korvo_testing::write_file(dir_.path() / "tampered", "the new client!\n");
  const auto tampered = verify(config_, dir_.path() / "tampered", release(asset()));
  ASSERT_FALSE(tampered);
  EXPECT_TRUE(
      tampered.error().message().starts_with("checksum mismatch: expected " + sha256_ + ", got "));

  Json wrong_sum = asset();
  // 64 times "a" is a well-formed digest, so is_newer accepts it and the comparison in verify is
  // what fails.
  wrong_sum["sha256"] = std::string(64, 'a');
  EXPECT_EQ(verify(config_, file, release(wrong_sum)).error().message(),
            "checksum mismatch: expected " + std::string(64, 'a') + ", got " + sha256_);

  // The signature of other bytes, and one by another key, over the right digest.
  Json other_bytes = asset();
  // The checksum is still right, so verify gets past it and the signature alone has to refuse the
  // file.
  other_bytes["signature"] = signer_.sign("other bytes");
  EXPECT_EQ(verify(config_, file, release(other_bytes)).error().message(),
            "signature verification failed: the file does not match its signature");
  TestSigner stranger;
  Json other_key = asset();
  // Only the start of the message is compared, because the key named after it differs with each
  // throw-away key.
  other_key["signature"] = stranger.sign(kAssetBytes);
  EXPECT_TRUE(verify(config_, file, release(other_key))
                  .error()
                  .message()
                  .starts_with("signature verification failed: the signature is from key "));

  // A signature published beside the asset is fetched; an empty one does not pass.
  Json by_url = asset();
  // The inline signature has to go, since it would be used in preference to the URL.
  by_url.erase("signature");
  by_url["signature_url"] = server_.url("/korvo.tar.gz.minisig");
  server_.serve("/korvo.tar.gz.minisig", signature_);
  EXPECT_TRUE(verify(config_, file, release(by_url)));
  // The asset still names a URL and so passes the policy check; the blank answer is noticed only
  // after it has been fetched and trimmed.
  server_.serve("/korvo.tar.gz.minisig", " \n");
  EXPECT_EQ(verify(config_, file, release(by_url)).error().message(),
            "verification policy not satisfied: policy requires a minisign signature, but the "
            "published signature is empty");

  // The lambda still checks with config_, so the bad key is first used in verify. It is not blank,
  // which satisfies the policy, and fails only when it is decoded.
  EngineConfig bad_key = config_;
  bad_key.public_key = "not a key";
  EXPECT_EQ(verify(bad_key, file, release(asset())).error().message(),
            "signature verification failed: invalid public key: not 42 bytes of Base64");
}

}  // namespace
}  // namespace korvo::gui::updater
