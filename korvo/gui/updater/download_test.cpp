// korvo/gui/updater/download_test.cpp — downloads from the loopback server: progress with and
// without a length, redirects, verification against what minisign itself accepts, refusals made
// before any request, and failures that leave nothing behind.
#include "korvo/gui/updater/download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "korvo/gui/updater/minisign.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_signer.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;

// Large enough that curl hands it over in many pieces.
std::string download_payload() {
  std::string bytes;
  // Numbered lines make each part of the payload different, so a lost, repeated or reordered piece
  // changes the bytes. The loop stops at the first whole line that reaches 307200 bytes (300 *
  // 1024).
  for (int i = 0; bytes.size() < 300 * 1024; ++i) bytes += "release block " + std::to_string(i) + "\n";
  return bytes;
}

// The default download folders made under `temp`.
std::vector<std::string> download_folders_in(const fs::path& temp) {
  std::vector<std::string> names;
  // This form of the iterator throws when `temp` does not exist, so a wrong path cannot pass as
  // "no folders left". The fixture creates the folder up front.
  for (const auto& entry : fs::directory_iterator(temp)) {
    const std::string name = entry.path().filename().string();
    // Other entries of the temporary folder are not counted; only the prefix of
    // default_download_folder() matters here.
    if (name.starts_with("korvo-update-")) names.push_back(name);
  }
  return names;
}

// The entry names of a folder, in whatever order the file system gives them. A folder that does
// not exist yields an empty list through the error_code overload, so "nothing left" holds whether
// a failed download kept the folder or not.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Whether minisign itself accepts `signature` over `bytes` with `key`.
bool minisign_accepts(const fs::path& dir, std::string_view bytes, std::string_view signature,
                      const std::string& key) {
  // Both files are overwritten on each call and stay in `dir`, so a test that lists this folder
  // sees them.
  korvo_testing::write_file(dir / "checked", bytes);
  korvo_testing::write_file(dir / "checked.minisig", signature);
  // `-Vm` verifies the named file, `-x` names the signature file and `-P` takes the key as text. A
  // minisign that cannot be started counts as a refusal, just like one that exits with a failure.
  const auto done = korvo_client::child_process::run(korvo_client::Command("minisign")
                                                         .arg("-Vm")
                                                         .arg((dir / "checked").string())
                                                         .arg("-x")
                                                         .arg((dir / "checked.minisig").string())
                                                         .arg("-P")
                                                         .arg(key)
                                                         .arg("-q"));
  return done && done->success();
}

// Gives each test a loopback server, a throw-away key and a private temporary folder. The members
// depend on their order of declaration: temp_ is made inside dir_, and env_ then points TMPDIR at
// temp_. They are destroyed in reverse, so dir_ outlives what refers to it.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also keeps the test body from running, so no test meets a signer without a
    // key.
    if (!signer_.ok()) GTEST_SKIP() << "minisign is not installed";
    config_.public_key = signer_.public_key();
    // These tests build their releases themselves and serve no manifest at this address; it only
    // fills the configuration.
    config_.source = ReleaseSource{server_.url("/m.json"), "linux", "x86_64", "tar.gz"};
    server_.serve("/korvo.tar.gz", payload_);
  }

  // Wraps an asset as a release without going through a manifest, so a test can hand download()
  // names and signatures of its own choosing. Both version texts are the same, and the literal
  // must parse because the result is dereferenced unchecked.
  Release release_of(Asset asset) const {
    Release release;
    release.version = *parse_version("2027.1.0");
    release.tag = "2027.1.0";
    release.asset = std::move(asset);
    return release;
  }
  // The payload's asset: its digest and a prehashed signature by the test key.
  Asset good_asset() {
    Asset asset;
    asset.name = "korvo.tar.gz";
    asset.url = server_.url("/korvo.tar.gz");
    // The digest is taken from a file because sha256_file reads from the disk; write_payload()
    // creates that file first and returns its path.
    asset.sha256 = *sha256_file(write_payload());
    asset.signature = signer_.sign(payload_);
    return asset;
  }
  // The file stays in dir_ under the name "payload". A test that checks the whole listing of dir_,
  // as the fetch_to_file one does, must therefore not call this or good_asset().
  fs::path write_payload() {
    korvo_testing::write_file(dir_.path() / "payload", payload_);
    return dir_.path() / "payload";
  }

  // Declared first, and const: the served body, the digest and the signature must all come from
  // the same bytes.
  const std::string payload_ = download_payload();
  korvo_testing::TempDir dir_;
  // Made before TMPDIR names it.
  const fs::path temp_ = [this] {
    // dir_ must be declared above temp_, since this initializer already uses its path.
    fs::create_directories(dir_.path() / "tmp");
    return dir_.path() / "tmp";
  }();
  // The feed is on this machine: a proxy of the environment must not carry the requests; the
  // default download folders go where the test can see them.
  korvo_testing::ScopedEnv env_ =
      korvo_testing::ScopedEnv({{"no_proxy", "*"}, {"TMPDIR", temp_.string()}});
  TestSigner signer_;
  TestHttpServer server_;
  EngineConfig config_;
};

TEST_F(DownloadTest, ReportsProgressAndStoresTheVerifiedFileUnderTheAssetName) {
  // Served without a length, so the total stays unknown and each report must carry 0 for it.
  server_.serve_unsized("/unsized.tar.gz", payload_);
  // The redirect leads to the same payload; the total expected for this case is the size of the
  // final body, not anything about the redirect answer.
  server_.redirect("/moved.tar.gz", server_.url("/korvo.tar.gz"));
  const std::uint64_t size = payload_.size();
  const struct {
    const char* label;
    std::string path;
    std::uint64_t total;
    bool configured_folder;
  } kCases[] = {
      {"with a length", "/korvo.tar.gz", size, false},
      {"without a length", "/unsized.tar.gz", 0, false},
      {"through a redirect", "/moved.tar.gz", size, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Asset asset = good_asset();
    asset.url = server_.url(c.path);
    EngineConfig config = config_;
    // Neither "downloads" nor "nested" exists yet, so this case also covers the creation of
    // missing parent folders.
    if (c.configured_folder) config.download_folder = dir_.path() / "downloads" / "nested";
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    // Progress is called on the calling thread, so the vector needs no lock.
    const auto file = download(config, release_of(asset), [&](std::uint64_t got, std::uint64_t all) {
      seen.emplace_back(got, all);
    });
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->filename(), "korvo.tar.gz");
    EXPECT_EQ(korvo_testing::read_file(*file), payload_);
    // The asset's name must be the only entry: a partial file left beside it would show up here.
    EXPECT_EQ(names_in(file->parent_path()), std::vector<std::string>{"korvo.tar.gz"});
    if (c.configured_folder) {
      EXPECT_EQ(file->parent_path(), *config.download_folder);
    } else {
      // The default folder sits directly in TMPDIR, so the file's grandparent is temp_.
      EXPECT_EQ(file->parent_path().parent_path(), temp_);
      EXPECT_TRUE(file->parent_path().filename().string().starts_with("korvo-update-"));
      EXPECT_EQ(korvo_testing::file_mode(file->parent_path()), 0700);
    }
    // With a single report the loop below would compare nothing, and rising progress would go
    // untested.
    ASSERT_GT(seen.size(), 1u);
    // The last report must cover the whole body: (size, size) with a length, (size, 0) without
    // one.
    EXPECT_EQ(seen.back(), std::make_pair(size, c.total));
    // The received count must rise strictly, so a report repeated with the same count fails too,
    // and the total must not change between reports.
    for (std::size_t i = 1; i < seen.size(); ++i) {
      EXPECT_GT(seen[i].first, seen[i - 1].first);
      EXPECT_EQ(seen[i].second, c.total);
    }
  }
}

// Runs each case through download() and through minisign and expects the same verdict from both,
// then checks the engine's message. An empty message_start marks a case that must succeed.
TEST_F(DownloadTest, VerifiesTheDownloadAsMinisignDoesAndKeepsNothingThatFails) {
  std::string flipped = payload_;
  // Flipping one bit in the middle keeps the size, so only a check of the content can notice the
  // change.
  flipped[flipped.size() / 2] ^= 0x01;
  server_.serve("/flipped.tar.gz", flipped);
  server_.serve("/blank.minisig", " \n");
  const std::string sha = *sha256_file(write_payload());
  korvo_testing::write_file(dir_.path() / "flipped", flipped);
  const std::string flipped_sha = *sha256_file(dir_.path() / "flipped");
  // A second key pair, whose signature over the right payload is well formed but made by a key
  // that is not configured.
  TestSigner stranger;
  ASSERT_TRUE(stranger.ok());
  std::string edited_comment = signer_.sign(payload_);
  // The leading newline matters: without it the search would already match inside "untrusted
  // comment: " on the first line.
  const auto at = edited_comment.find("\ntrusted comment: ");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 18 characters long with its newline, so the insertion lands at the start
  // of the comment's own words. The file's signature stays as it was; only the second signature,
  // which covers the trusted comment, no longer fits.
  edited_comment.insert(at + 18, "edited ");

  const struct {
    const char* label;
    std::string url_path;
    bool publish_sha;
    std::string signature;  // "" for a blank one fetched from the signature URL
    std::string key;
    std::string served;  // the bytes on the server, for minisign
    std::string message_start;
  } kCases[] = {
      {"prehashed", "/korvo.tar.gz", true, signer_.sign(payload_), signer_.public_key(), payload_,
       ""},
      {"legacy", "/korvo.tar.gz", true, signer_.sign(payload_, true), signer_.public_key(),
       payload_, ""},
      {"flipped byte", "/flipped.tar.gz", true, signer_.sign(payload_), signer_.public_key(),
       flipped, "checksum mismatch: expected " + sha + ", got " + flipped_sha},
      {"flipped byte without a published sha256", "/flipped.tar.gz", false,
       signer_.sign(payload_), signer_.public_key(), flipped,
       "signature verification failed: the file does not match its signature"},
      {"another key", "/korvo.tar.gz", true, stranger.sign(payload_), signer_.public_key(),
       payload_, "signature verification failed: the signature is from key "},
      {"edited trusted comment", "/korvo.tar.gz", true, edited_comment, signer_.public_key(),
       payload_, "signature verification failed: the trusted comment does not match"},
      {"blank signature", "/korvo.tar.gz", true, "", signer_.public_key(), payload_,
       "verification policy not satisfied: policy requires a minisign signature, but the "
       "published signature is empty"},
      {"bad key", "/korvo.tar.gz", true, signer_.sign(payload_), "RWQnotakey", payload_,
       "signature verification failed: invalid public key: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Asset asset = good_asset();
    asset.url = server_.url(c.url_path);
    // Without a checksum the flipped byte has to be caught by the signature. With one, verify
    // compares the digest first, so the same file fails as a checksum mismatch.
    if (!c.publish_sha) asset.sha256.reset();
    // An inline signature would be preferred to the URL, so it is removed to make verify fetch the
    // blank one. minisign gets an empty signature file for this case.
    if (c.signature.empty()) {
      asset.signature.reset();
      asset.signature_url = server_.url("/blank.minisig");
    } else {
      asset.signature = c.signature;
    }
    EngineConfig config = config_;
    config.public_key = c.key;
    config.download_folder = dir_.path() / "downloads";
    // The progress object is default-constructed here, so download() also has to work when nobody
    // wants reports.
    const auto file = download(config, release_of(asset), TransferProgress());
    const bool ours = file.has_value();
    // minisign checks the bytes the server holds, with the same key and signature as the engine.
    // The comparison is of the verdict only; the wording is checked below.
    EXPECT_EQ(ours, minisign_accepts(dir_.path(), c.served, c.signature, c.key));
    if (c.message_start.empty()) {
      ASSERT_TRUE(file) << file.error().message();
      // All cases share one download folder, so a stored file must go before a later failing case
      // expects the folder to be empty.
      fs::remove(*file);
      continue;
    }
    ASSERT_FALSE(file);
    EXPECT_TRUE(file.error().message().starts_with(c.message_start)) << file.error().message();
    // Neither the final name nor a partial file may remain after a failed verification.
    EXPECT_EQ(names_in(*config.download_folder), std::vector<std::string>{});
  }
  // With a configured folder no default one should appear, not even for a short time that leaves
  // it behind.
  EXPECT_EQ(download_folders_in(temp_), std::vector<std::string>{});
}

// Names that are empty, point at a folder or contain a separator must be refused, as must one with
// a NUL byte. That last name is built with an explicit length of 3, because a plain literal would
// end at the NUL; the message shows the byte as \x00.
TEST_F(DownloadTest, RefusesAnAssetThatCannotBeStoredOrVerifiedBeforeAnyRequest) {
  const struct {
    std::string name;
    bool signed_asset;
    std::string message;
  } kCases[] = {
      {"", true, "failed to parse release metadata: invalid asset name \"\", expected a file name"},
      {".", true,
       "failed to parse release metadata: invalid asset name \".\", expected a file name"},
      {"..", true,
       "failed to parse release metadata: invalid asset name \"..\", expected a file name"},
      {"../x", true,
       "failed to parse release metadata: invalid asset name \"../x\", expected a file name"},
      {std::string("a\0b", 3), true,
       "failed to parse release metadata: invalid asset name \"a\\x00b\", expected a file "
       "name"},
      {"korvo.tar.gz", false,
       "verification policy not satisfied: policy requires a minisign signature, but the release "
       "publishes none"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Asset asset = good_asset();
    asset.name = c.name;
    // The asset has no signature URL either, so removing the inline signature leaves check_policy
    // with nothing to accept.
    if (!c.signed_asset) asset.signature.reset();
    const auto file = download(config_, release_of(asset), TransferProgress());
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message(), c.message);
  }
  // The server does offer /korvo.tar.gz, so a download started too early would be recorded here.
  EXPECT_EQ(server_.requested(), std::vector<std::string>{});
  EXPECT_EQ(download_folders_in(temp_), std::vector<std::string>{});
}

// A redirect to a file: address must end as a transfer error instead of storing a local file as
// the release. For that case only the start of the message is compared.
TEST_F(DownloadTest, TransferFailuresAreHttpErrorsAndLeaveNothing) {
  server_.redirect("/to-file.tar.gz", "file:///etc/passwd");
  const struct {
    const char* path;
    std::string message_start;
  } kCases[] = {
      {"/missing.tar.gz", "http error: HTTP status 404"},
      {"/to-file.tar.gz", "http error: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    Asset asset = good_asset();
    asset.url = server_.url(c.path);
    bool progressed = false;
    const auto file = download(config_, release_of(asset),
                               [&](std::uint64_t, std::uint64_t) { progressed = true; });
    ASSERT_FALSE(file);
    EXPECT_TRUE(file.error().message().starts_with(c.message_start)) << file.error().message();
    // The body of an error answer is not part of the release and must not be reported as progress.
    EXPECT_FALSE(progressed);
  }
  // No folder is configured here, so a default folder made for the failed transfer must have been
  // removed again.
  EXPECT_EQ(download_folders_in(temp_), std::vector<std::string>{});
}

TEST_F(DownloadTest, FetchToFileReplacesTheFileOnlyWithAWholeBody) {
  const fs::path target = dir_.path() / "dasko.tar.gz";
  ASSERT_TRUE(fetch_to_file(server_.url("/korvo.tar.gz"), target));
  EXPECT_EQ(korvo_testing::read_file(target), payload_);

  // The target already holds a whole file at this point, so the failed fetch shows that the old
  // content survives.
  const auto missing = fetch_to_file(server_.url("/missing"), target);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "http error: HTTP status 404");
  EXPECT_EQ(korvo_testing::read_file(target), payload_);

  // Unlike download(), fetch_to_file does not create missing folders. The failure is local, so the
  // message is the system's own, without "http error: ".
  const auto no_folder = fetch_to_file(server_.url("/korvo.tar.gz"), dir_.path() / "no" / "f");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().message(), "No such file or directory (os error 2)");

  std::vector<std::string> names = names_in(dir_.path());
  // Directory order is unspecified, so the names are sorted before the comparison. "tmp" belongs
  // to the fixture; a leftover partial file would be a third name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dasko.tar.gz", "tmp"}));
}

}  // namespace
}  // namespace korvo::gui::updater
