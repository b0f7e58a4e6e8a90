// Tests of the agent's identity key file, its relay settings and its relay configuration.
#include "korvo_agent/p2p.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>

#include "korvo_client/child_process.h"
#include "testing/temp_dir.h"

namespace korvo_agent::p2p {
namespace {

using korvo_testing::file_mode;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

std::string p2p_text(const Error& e) {
  const auto* p = e.get_if<error::P2p>();
  return p ? p->text : "not P2p: " + e.message();
}

TEST(IdentityKey, IsCreatedOwnerOnlyInAMissingFolderAndReadBackTheSame) {
  TempDir dir;
  const auto path = dir.path() / "agent" / "deeper" / "identity.key";
  auto first = load_or_create_key(path);
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ(read_file(path).size(), 32u);
  EXPECT_EQ(file_mode(path), 0600);
  // Nothing is left beside the key (the creation goes through a temporary sibling).
  const auto entries = std::distance(std::filesystem::directory_iterator(path.parent_path()),
                                     std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1);

  auto again = load_or_create_key(path);
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(again->public_id(), first->public_id());
  EXPECT_EQ(again->public_id().to_string(), first->public_id().to_string());
}

TEST(IdentityKey, AFileOfAnotherLengthIsRefusedAndLeftAsItIs) {
  TempDir dir;
  for (std::size_t size : {0, 31, 33, 100000}) {
    SCOPED_TRACE(size);
    const auto path = dir.path() / ("key" + std::to_string(size));
    const std::string content(size, 'k');
    write_file(path, content);
    auto key = load_or_create_key(path);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(p2p_text(key.error()), "identity key is not 32 bytes");
    EXPECT_EQ(read_file(path), content);
  }
}

TEST(IdentityKey, AFolderInPlaceOfTheFileIsAnIoError) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "identity.key");
  auto key = load_or_create_key(dir.path() / "identity.key");
  ASSERT_FALSE(key.has_value());
  ASSERT_NE(key.error().get_if<error::Io>(), nullptr) << key.error().message();
  EXPECT_EQ(key.error().message(), "io error: Is a directory (os error 21)");
}

TEST(IdentityKey, ConcurrentCreatorsAgreeOnTheWinnersKey) {
  TempDir dir;
  for (int round = 0; round < 25; ++round) {
    const auto path = dir.path() / std::to_string(round) / "identity.key";
    std::optional<std::string> ids[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
      threads[t] = std::thread([&, t] {
        auto key = load_or_create_key(path);
        ids[t] = key ? key->public_id().to_string() : "error: " + key.error().message();
      });
    }
    for (auto& t : threads) t.join();
    const auto on_disk = read_file(path);
    ASSERT_EQ(on_disk.size(), 32u);
    korvo_p2p::SecretKey::Seed seed{};
    std::copy(on_disk.begin(), on_disk.end(), seed.begin());
    const auto expected = korvo_p2p::SecretKey::from_seed(seed).public_id().to_string();
    EXPECT_EQ(ids[0], expected) << round;
    EXPECT_EQ(ids[1], expected) << round;
  }
}

TEST(IdentityKey, TheIdIsThePublicKeyOpensslDerivesFromTheSeed) {
  TempDir dir;
  const auto path = dir.path() / "identity.key";
  auto key = load_or_create_key(path);
  ASSERT_TRUE(key.has_value()) << key.error().message();

  // PKCS#8 for Ed25519 (RFC 8410) is a fixed 16-byte prefix and the 32-byte seed.
  const std::uint8_t prefix[] = {0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06,
                                 0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
  const auto der = dir.path() / "key.der";
  write_file(der, std::string(std::begin(prefix), std::end(prefix)) + read_file(path));
  auto out = korvo_client::child_process::run(korvo_client::Command("openssl")
                                                  .arg("pkey")
                                                  .arg("-inform")
                                                  .arg("DER")
                                                  .arg("-in")
                                                  .arg(der.string())
                                                  .arg("-pubout")
                                                  .arg("-outform")
                                                  .arg("DER"));
  ASSERT_TRUE(out.has_value()) << out.error().message();
  ASSERT_TRUE(out->success()) << out->stderr_text();
  // The SubjectPublicKeyInfo ends with the raw 32-byte public key.
  ASSERT_GE(out->stdout_bytes.size(), 32u);
  const auto raw = out->stdout_bytes.substr(out->stdout_bytes.size() - 32);
  const auto& id = key->public_id().bytes();
  EXPECT_EQ(raw, std::string(id.begin(), id.end()));
}

TEST(RelaySettings, LoadTakesUrlsFromTheCommandLineOrTheFileAndTheSecretFromTheFile) {
  const struct {
    std::string_view name;
    std::optional<std::string> settings;  // none: no settings.json
    std::vector<std::string> cli;
    std::vector<std::string> urls;
    std::optional<std::string> secret;
  } kCases[] = {
      {"absent", std::nullopt, {}, {}, std::nullopt},
      {"no relay member", R"({"theme":"dark"})", {}, {}, std::nullopt},
      {"one url as text",
       R"({"relay":{"url":"http://127.0.0.1:3340"}})",
       {},
       {"http://127.0.0.1:3340"},
       std::nullopt},
      {"list and secret",
       R"({"relay":{"url":["http://a","http://b"],"secret":"  s  "}})",
       {},
       {"http://a", "http://b"},
       "s"},
      {"cli replaces",
       R"({"relay":{"url":["http://a"],"secret":"s"}})",
       {"http://c"},
       {"http://c"},
       "s"},
      {"blank secret", R"({"relay":{"secret":"   "}})", {}, {}, std::nullopt},
      {"cli alone", std::nullopt, {"http://c", "http://d"}, {"http://c", "http://d"}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.settings) write_file(dir.path() / "settings.json", *c.settings);
    auto config = RelayConfig::load(dir.path(), c.cli);
    ASSERT_TRUE(config.has_value()) << config.error().message();
    EXPECT_EQ(config->urls, c.urls);
    EXPECT_EQ(config->secret, c.secret);
  }
}

TEST(RelaySettings, AnUnreadableOrUnparsableFileFailsEvenWithRelaysGiven) {
  TempDir dir;
  const auto settings = dir.path() / "settings.json";
  write_file(settings, "{\"relay\": ");
  auto config = RelayConfig::load(dir.path(), {"http://c"});
  ASSERT_FALSE(config.has_value());
  EXPECT_EQ(p2p_text(config.error()), "could not parse " + settings.string() +
                                          ": EOF while parsing a value at line 1 column 10");

  write_file(settings, R"({"relay": {"url": 5}})");
  config = RelayConfig::load(dir.path(), {});
  ASSERT_FALSE(config.has_value());
  EXPECT_TRUE(p2p_text(config.error())
                  .starts_with("could not parse " + settings.string() +
                               ": data did not match any variant of untagged enum Urls at line 1"))
      << p2p_text(config.error());

  std::filesystem::remove(settings);
  std::filesystem::create_directories(settings);
  config = RelayConfig::load(dir.path(), {});
  ASSERT_FALSE(config.has_value());
  EXPECT_EQ(p2p_text(config.error()),
            "could not read " + settings.string() + ": Is a directory (os error 21)");
}

TEST(RelayConfiguration, GivesTheDefaultOrExactlyTheGivenRelaysWithTheirErrors) {
  const std::string long_secret(2000, 'x');
  const struct {
    std::string_view name;
    RelayConfig config;
    std::string error;  // empty: succeeds
    korvo_p2p::RelayMode mode;
    std::vector<std::string> relays;
  } kCases[] = {
      {"defaults", {{}, std::nullopt}, "", korvo_p2p::RelayMode::Default, {}},
      {"custom set",
       {{"http://127.0.0.1:3340", "http://127.0.0.1:3340/", "https://r.example"}, std::nullopt},
       "",
       korvo_p2p::RelayMode::Custom,
       {"http://127.0.0.1:3340/", "https://r.example:443/"}},
      {"bad url",
       {{"http://ok", "ftp://x"}, std::nullopt},
       "invalid relay `ftp://x`: the scheme must be http or https",
       korvo_p2p::RelayMode::Default,
       {}},
      {"hosted defaults", {{}, "s3cret"}, "", korvo_p2p::RelayMode::Default, {}},
      {"hosted custom",
       {{"http://a", "http://a"}, "s3cret"},
       "",
       korvo_p2p::RelayMode::Custom,
       {"http://a:80/"}},
      {"hosted bad url",
       {{"http://a", "a b"}, "s3cret"},
       "invalid relay: relay URL `a b` is invalid: a relay URL begins with http:// or https://",
       korvo_p2p::RelayMode::Default,
       {}},
      {"secret refused",
       {{}, long_secret},
       "invalid relay.secret in settings.json: the secret is longer than 1024 bytes",
       korvo_p2p::RelayMode::Default,
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto key = korvo_p2p::SecretKey::generate();
    auto built = configure_relays(c.config, key.clone());
    if (!c.error.empty()) {
      ASSERT_FALSE(built.has_value());
      EXPECT_EQ(p2p_text(built.error()), c.error);
      // The secret never appears in an error text.
      if (c.config.secret) {
        EXPECT_EQ(built.error().message().find(*c.config.secret), std::string::npos);
      }
      continue;
    }
    ASSERT_TRUE(built.has_value()) << built.error().message();
    EXPECT_EQ(built->key.public_id(), key.public_id());
    EXPECT_EQ(built->relays.mode, c.mode);
    std::vector<std::string> texts;
    for (const auto& u : built->relays.urls) texts.push_back(u.text());
    EXPECT_EQ(texts, c.relays);
    EXPECT_EQ(built->relays.secret, c.config.secret);
  }
}

}  // namespace
}  // namespace korvo_agent::p2p
