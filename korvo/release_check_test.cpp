/*
 * Checks the release check at three levels: how the feed is resolved, what the report prints, and
 * how the whole program exits. The resolution cases need just a temporary settings directory and
 * environment variables. The report tests publish a signed manifest on a loopback server, run the
 * check against it and compare the captured stream with the full expected text. The last test
 * starts the real binary on the same server and then spoils first the checksum and then the
 * signature. Tests on the fixture are skipped where minisign is missing.
 */
#include "korvo/release_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_signer.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::release_check {
namespace {

using korvo_client::Json;
using korvo_testing::ScopedEnv;

// What a FILE* received, through open_memstream.
class CapturedOut {
 public:
  // Members are initialized in the order they are declared, so `data_` and `size_` get their
  // defaults before open_memstream receives their addresses. With `file_` declared first, the
  // defaults would be written after that call.
  CapturedOut() : file_(::open_memstream(&data_, &size_)) {}
  // The stream holds the addresses of this object's members, and the destructor closes the stream
  // and frees the buffer, so a copy would release both twice.
  CapturedOut(const CapturedOut&) = delete;
  CapturedOut& operator=(const CapturedOut&) = delete;
  ~CapturedOut() {
    // Closing may still write to the buffer or move it, so it is freed only afterwards.
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    // The flush is what brings `data_` and `size_` up to date. The stream stays open and later
    // writes may move the buffer, so the text is returned as a copy.
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

TEST(ResolveFeed, CommandLineWinsOverEnvironmentOverSettings) {
  // The built-in feeds themselves are the updater's to test.
  const std::string stable = gui::updater::feed_url_for({std::nullopt, "", false});
  const std::string preview = gui::updater::feed_url_for({std::nullopt, "", true});
  const std::optional<std::string> none;
  // Each row gives the inputs and then the expected channel and URL. The URL is compared after
  // `feed_url_for`, which is why a blank --feed-url can show its effect: it pushes the
  // environment's URL aside, and the feed of the channel, here "dev", is used. " Beta" shows that
  // neither case nor a leading space matters.
  const struct {
    const char* label;
    std::string settings;  // settings.json, or "" for none
    std::optional<std::string> env_url;
    std::optional<std::string> channel;
    std::optional<std::string> feed_url;
    bool preview;
    std::string url;
  } kCases[] = {
      {"defaults", "", none, none, none, false, stable},
      {"settings", R"({"update_channel": "nightly", "update_feed_url": "https://s/m.json"})", none,
       none, none, true, "https://s/m.json"},
      {"--channel Beta", "", none, " Beta", none, true, preview},
      {"--channel foo over the settings", R"({"update_channel": "beta"})", none, "foo", none, false,
       stable},
      {"environment over settings", R"({"update_feed_url": "https://s/m.json"})",
       "https://env/m.json", none, none, false, "https://env/m.json"},
      {"--feed-url over the environment", "", "https://env/m.json", none, "https://cli/m.json",
       false, "https://cli/m.json"},
      {"blank --feed-url: the channel's feed", "", "https://env/m.json", "dev", "  ", true,
       preview},
      {"unreadable settings give the defaults", "{not json", none, none, none, false, stable},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A new directory for each case keeps one case's settings.json from reaching the next.
    korvo_testing::TempDir home;
    if (!c.settings.empty()) korvo_testing::write_file(home.path() / "settings.json", c.settings);
    // Has to be in place before `resolve_feed`, which reads the configuration directory and the
    // environment. The channel variable has no value in any case, so the channel comes from the
    // settings or the command line.
    ScopedEnv env({{"KORVO_HOME", home.path().string()},
                   {"KORVO_UPDATE_CHANNEL", std::nullopt},
                   {"KORVO_UPDATE_FEED_URL", c.env_url}});
    const auto feed = resolve_feed(c.channel, c.feed_url);
    EXPECT_EQ(feed.preview, c.preview);
    EXPECT_EQ(gui::updater::feed_url_for(feed), c.url);
  }
}

// A feed on the loopback server whose asset carries a minisign signature.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests below can rely on a valid key
    // and signature.
    if (!signer_.ok()) GTEST_SKIP() << "minisign is not installed";
    // The signed bytes are never served: the check stops at the manifest, so the signature only
    // has to be well formed.
    signature_ = signer_.sign("asset bytes");
  }
  // Each call puts a new manifest at the same path, so it must come before the check it is meant
  // for. The default checksum has the right form, 64 hexadecimal digits, and belongs to no real
  // file.
  void publish(std::string_view version, std::optional<std::string> notes,
               std::string sha256 = std::string(64, 'a')) {
    Json m{{"version", version}};
    // Without notes the key is left out altogether, which is a different case from blank notes.
    if (notes) m["notes"] = *notes;
    m["assets"] = Json::array({Json{{"name", "korvo-linux.tar.gz"},
                                    {"url", server_.url("/korvo-linux.tar.gz")},
                                    {"sha256", sha256},
                                    {"signature", signature_},
                                    {"os", "linux"},
                                    {"arch", "x86_64"},
                                    {"format", "tar.gz"}}});
    server_.serve("/m.json", m.dump());
  }
  gui::updater::FeedConfig feed() const {
    return {server_.url("/m.json"), signer_.public_key(), false};
  }

  // The feed is on this machine: a proxy of the environment must not carry the requests.
  ScopedEnv no_proxy_ = ScopedEnv({{"no_proxy", "*"}});
  gui::updater::TestSigner signer_;
  gui::updater::TestHttpServer server_;
  std::string signature_;
};

// Written out again instead of shared with the program, so that a change of its wording shows up
// as a failure. Unlike the program's constant, it includes the line feed.
constexpr std::string_view kDaskoLine =
    "Dasko updates separately: run `dasko update` and `dasko server restart` for the local "
    "daemon, and re-run `dasko machine enable <id> --install` for saved machines.\n";

TEST_F(ReportTest, PrintsTheOutcomeOfTheCheck) {
  const std::optional<std::string> none;
  // "same version" has to be the version this build reports as its own, so the row changes
  // whenever that does. In the second row the version loses its leading "v" while the tag keeps
  // it, and the carriage return at the end of the notes' first line is dropped.
  const struct {
    const char* label;
    std::string_view version;
    std::optional<std::string> notes;
    std::string outcome;
  } kCases[] = {
      {"same version", "2026.11.2", "Notes", "up to date (2026.11.2)\n"},
      {"newer, first line of the notes", "v2027.1.0", "Faster panes\r\nMore",
       "update available: 2027.1.0 (v2027.1.0)\nnotes: Faster panes\n" + std::string(kDaskoLine)},
      {"notes that begin with a line feed", "2027.1.0", "\nSecond",
       "update available: 2027.1.0 (2027.1.0)\nnotes: \n" + std::string(kDaskoLine)},
      {"blank notes", "2027.1.0", " \n\t",
       "update available: 2027.1.0 (2027.1.0)\n" + std::string(kDaskoLine)},
      {"no notes", "2027.1.0", none,
       "update available: 2027.1.0 (2027.1.0)\n" + std::string(kDaskoLine)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    publish(c.version, c.notes);
    CapturedOut out;
    const auto ran = report(feed(), out.file());
    ASSERT_TRUE(ran) << ran.error().display();
    EXPECT_EQ(out.text(),
              "channel: stable\nsource: manifest " + server_.url("/m.json") + "\n" + c.outcome);
  }
  // Only the manifest was fetched: the check downloads nothing.
  for (const std::string& path : server_.requested()) EXPECT_EQ(path, "/m.json");
}

TEST_F(ReportTest, AFailedCheckIsTheEnginesError) {
  CapturedOut out;
  // Nothing is published at this path, so the server answers 404. The two opening lines are still
  // expected, since they are printed before the request.
  const auto ran = report({server_.url("/missing.json"), signer_.public_key(), true}, out.file());
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().display(), "update check failed: http error: HTTP status 404");
  EXPECT_EQ(out.text(),
            "channel: preview\nsource: manifest " + server_.url("/missing.json") + "\n");
}

// The program itself, as a person runs it.
TEST_F(ReportTest, CommandLineReportsAndRefusesTamperedReleases) {
  korvo_testing::TempDir home;
  // Runs the binary with an empty configuration directory and without the two update variables, so
  // the tester's own setup cannot change the outcome. The words are taken by value because they
  // are moved into the command.
  const auto korvo = [&](std::vector<std::string> words) {
    korvo_client::Command cmd(KORVO_PATH);
    for (auto& w : words) cmd.arg(std::move(w));
    cmd.env("KORVO_HOME", home.path().string())
        .env_remove("KORVO_UPDATE_CHANNEL")
        .env_remove("KORVO_UPDATE_FEED_URL");
    auto done = korvo_client::child_process::run(cmd);
    // ASSERT_TRUE cannot be used in a lambda that returns a value. If the program could not be
    // run, an empty Output is returned and the caller's comparisons fail in turn.
    EXPECT_TRUE(done);
    return done ? *done : korvo_client::child_process::Output{};
  };
  const std::string source = "source: manifest " + server_.url("/m.json") + "\n";

  publish("2027.1.0", "Faster panes");
  auto done = korvo({"--check-updates", "--channel", "Beta", "--feed-url", server_.url("/m.json")});
  EXPECT_TRUE(done.success()) << done.stderr_bytes;
  EXPECT_EQ(done.stdout_bytes, "channel: preview\n" + source +
                                   "update available: 2027.1.0 (2027.1.0)\n"
                                   "notes: Faster panes\n" +
                                   std::string(kDaskoLine));

  // 63 letters and a "!" make 64 characters, so the length is right and only the last character is
  // wrong.
  publish("2027.1.0", std::nullopt, std::string(63, 'a') + "!");
  done = korvo({"--check-updates", "--feed-url", server_.url("/m.json")});
  EXPECT_EQ(WEXITSTATUS(done.wait_status), 1);
  EXPECT_EQ(done.stdout_bytes, "channel: stable\n" + source);
  // Only the beginning is compared, because the message may go on after it.
  EXPECT_TRUE(done.stderr_bytes.starts_with(
      "korvo: update check failed: failed to parse release metadata: the asset "
      "`korvo-linux.tar.gz` publishes a sha256 that is not 64 hexadecimal digits"))
      << done.stderr_bytes;

  // The second line of a minisign signature is the Base64 one. Five past the line feed is its
  // fifth character, and three characters are replaced by three, so the length stays and only the
  // alphabet is broken.
  signature_.replace(signature_.find('\n') + 5, 3, "%%%");
  // The manifest holds a copy of the signature, so it has to be published again after the change.
  // The checksum is back to its valid default, which leaves the signature as the only thing to
  // refuse.
  publish("2027.1.0", std::nullopt);
  done = korvo({"--check-updates", "--feed-url", server_.url("/m.json")});
  EXPECT_EQ(WEXITSTATUS(done.wait_status), 1);
  EXPECT_EQ(done.stderr_bytes,
            "korvo: update check failed: signature verification failed: invalid signature: the "
            "signature line is not 74 bytes of Base64\n");
}

}  // namespace
}  // namespace korvo::release_check
