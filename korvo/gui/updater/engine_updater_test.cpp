// The window's Updater on the real engine: a signed release archive served on a loopback port,
// installed over a program folder made for the test.
#include "korvo/gui/updater/engine_updater.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/updater/minisign.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/updater/test_signer.h"
#include "korvo/gui/updater/update_labels.h"
#include "korvo_ui/app.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;
using Phase = UpdaterState::Phase;
using Clock = std::chrono::steady_clock;

// Runs the UI thread's queue until `done` holds, for at most 20 s.
bool pump_until(const std::function<bool()>& done) {
  // The condition is tested before any event runs, so one that already holds returns at once. The
  // deadline is read only between rounds: a callback that blocks is not cut short.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    // Each round handles events for at most 10 ms and returns sooner once the queue is empty, so
    // the loop polls instead of sleeping.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// No download folder is left in the temporary folder (the signer keeps its keys there too).
bool empty_folder(const fs::path& folder) {
  // Looks at direct children only. Iterating throws if the folder does not exist, so it must have
  // been created first.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("korvo-update-")) return false;
  }
  return true;
}

// A release of 50 MB that does not compress (share/bulk), packed once for the whole program.
struct LargeArchive {
  std::string bytes;
  std::string sha256;
  std::string error;
};
// Built on the first call and kept, failure included: after a failed packing every call returns
// the same empty bytes and the error text.
const LargeArchive& large_archive() {
  static const LargeArchive large = [] {
    static korvo_testing::TempDir dir;
    LargeArchive made;
    const fs::path release = dir.path() / "src" / "korvo-2099.1.0";
    make_program_folder(release, "2099.1.0");
    std::string bulk(std::size_t{50} << 20, '\0');
    std::uint64_t x = 0x9e3779b97f4a7c15;  // xorshift64: enough noise to defeat gzip
    // 50 << 20 is 52,428,800 bytes, a multiple of 8, so 6,553,600 words fill the buffer and no
    // tail stays zero. The fixed seed gives the same bytes in every run; it must not be 0, which
    // xorshift maps to itself.
    for (std::size_t i = 0; i + 8 <= bulk.size(); i += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(bulk.data() + i, &x, 8);
    }
    korvo_testing::write_file(release / "share" / "bulk", bulk);
    const auto archive = tar_gz(dir.path() / "src", {"korvo-2099.1.0"}, dir.path() / "big.tar.gz");
    if (!archive) {
      made.error = archive.error();
      return made;
    }
    made.bytes = korvo_testing::read_file(*archive);
    made.sha256 = sha256_file(*archive).value_or("");
    return made;
  }();
  return large;
}

class EngineUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!signer_.ok()) GTEST_SKIP() << "minisign is not installed";
    make_program_folder(root_, "2026.1.0");
    const fs::path src = dir_.path() / "src";
    make_program_folder(src / "korvo-2099.1.0", "2099.1.0");
    const fs::path archive = dir_.path() / "korvo.tar.gz";
    ASSERT_TRUE(tar_gz(src, {"korvo-2099.1.0"}, archive));
    archive_ = korvo_testing::read_file(archive);
    // Hash and signature are both taken from the archive served below. The manifest also carries
    // the server's URL, so it can only be built while the server member exists.
    manifest_ = one_asset_manifest("2099.1.0", "korvo.tar.gz", server_.url("/korvo.tar.gz"),
                                   *sha256_file(archive), signer_.sign(archive_));
    server_.serve("/m.json", manifest_);
    server_.serve("/korvo.tar.gz", archive_);
  }

  // Offers the large release at "/big.json", its archive sent at a steady rate over 1.5 s.
  void serve_large_release(bool sized) {
    const LargeArchive& large = large_archive();
    ASSERT_FALSE(large.bytes.empty()) << large.error;
    // Only the archive is shared between tests. The signature is made here because the signer
    // belongs to the fixture and its public key is the one make() configures.
    server_.serve("/big.json",
                  one_asset_manifest("2099.1.0", "korvo.tar.gz", server_.url("/big.tar.gz"),
                                     large.sha256, signer_.sign(large.bytes)));
    server_.serve_spread("/big.tar.gz", large.bytes, std::chrono::milliseconds(1500), sized);
  }

  FeedConfig feed(std::string path) const {
    FeedConfig config;
    config.feed_url = server_.url(path);
    return config;
  }

  // Records every state it tells its observer.
  std::shared_ptr<Updater> make(std::string feed_path = "/m.json",
                                std::optional<fs::path> download_folder = std::nullopt) {
    // The updater calls this function from its constructor and again whenever it takes a new feed,
    // so the test's key and folders survive a reload. It captures the fixture, which must outlive
    // the updater.
    auto updater = make_engine_updater(app_, feed(std::move(feed_path)),
                                       [this, download_folder](const FeedConfig& f) {
                                         EngineConfig config = current_release(f);
                                         config.public_key = signer_.public_key();
                                         // Left unset, the install would replace the folder of the
                                         // running program, here the test binary.
                                         config.install_root = root_;
                                         config.download_folder = download_folder;
                                         return config;
                                       });
    // The observer holds a plain pointer because the updater owns the observer: a shared_ptr would
    // form a cycle and keep the updater alive for good. The state is assigned before the observer
    // is called, so state() already gives the new one.
    updater->set_on_change([this, u = updater.get()] { seen_.push_back(u->state()); });
    return updater;
  }

  // Sees only the phase left after a round of events. A phase that comes and goes within one round
  // is missed here but still recorded in seen_.
  bool reaches(Updater& u, Phase phase) {
    return pump_until([&] { return u.state().phase == phase; });
  }

  // The order of these members matters: temp_ is made inside dir_, and env_ points TMPDIR at temp_
  // before the signer, the server and the app are constructed. Destruction runs the other way, so
  // dir_ goes last.
  korvo_testing::TempDir dir_;
  const fs::path temp_ = [this] {
    fs::create_directories(dir_.path() / "tmp");
    return dir_.path() / "tmp";
  }();
  korvo_testing::ScopedEnv env_ =
      korvo_testing::ScopedEnv({{"no_proxy", "*"}, {"TMPDIR", temp_.string()}});
  const fs::path root_ = dir_.path() / "app" / "korvo";
  TestSigner signer_;
  TestHttpServer server_;
  std::string archive_;
  std::string manifest_;
  korvo_ui::App app_;
  std::vector<UpdaterState> seen_;
};

TEST_F(EngineUpdaterTest, ChecksDownloadsAndInstallsTheNewRelease) {
  serve_large_release(/*sized=*/true);
  auto updater = make("/big.json");
  updater->install();  // no release yet
  EXPECT_TRUE(seen_.empty());

  updater->check();
  ASSERT_TRUE(reaches(*updater, Phase::Available)) << updater->state().message;
  EXPECT_EQ(updater->state().version->to_string(), "2099.1.0");

  const auto started = Clock::now();
  updater->install();
  ASSERT_EQ(updater->state().phase, Phase::Downloading);
  // Were this check not refused, it would raise the task number and the running download's
  // readings would be dropped as stale.
  updater->check();  // busy: nothing
  EXPECT_EQ(updater->state().phase, Phase::Downloading);
  ASSERT_TRUE(reaches(*updater, Phase::ReadyToRestart)) << updater->state().message;
  const auto elapsed = Clock::now() - started;

  std::vector<Phase> phases;
  std::size_t downloading = 0;
  // Collapses neighbouring equal phases, so many Downloading readings count as one step in the
  // sequence.
  for (const UpdaterState& s : seen_) {
    if (phases.empty() || phases.back() != s.phase) phases.push_back(s.phase);
    if (s.phase == Phase::Downloading) ++downloading;
  }
  EXPECT_EQ(phases, (std::vector<Phase>{Phase::Checking, Phase::Available, Phase::Downloading,
                                        Phase::Installing, Phase::ReadyToRestart}));
  // Entries 0 and 1 are Checking and Available; entry 2 is the state install() sets itself, before
  // it reads any counter.
  const UpdaterState first_download = seen_[2];
  EXPECT_EQ(first_download.received, 0u);
  EXPECT_FALSE(first_download.total);
  // Sampled, not pushed per chunk: a few readings of 800 pieces.
  EXPECT_GE(downloading, 3u);
  // One timed reading per 120 ms, plus 2 for the state install() sets and its immediate first
  // reading. With 1500 ms elapsed the limit is 12 + 2 = 14.
  EXPECT_LE(downloading, elapsed / std::chrono::milliseconds(120) + 2);
  // The last two states are Installing and ReadyToRestart, so the third from the end is the final
  // Downloading reading, taken after the worker had finished.
  EXPECT_EQ(seen_[seen_.size() - 3].total, large_archive().bytes.size());
  EXPECT_EQ(updater->state().version->to_string(), "2099.1.0");
  EXPECT_EQ(updater->relaunch_path(), root_ / "bin" / "korvo");
  EXPECT_TRUE(fs::exists(root_ / "share" / "bulk"));
  EXPECT_TRUE(empty_folder(temp_)) << "the download's folder is removed after the install";
}

TEST_F(EngineUpdaterTest, AnUnsizedDownloadShowsNoTotalUntilItEnds) {
  serve_large_release(/*sized=*/false);
  auto updater = make("/big.json");
  updater->check();
  ASSERT_TRUE(reaches(*updater, Phase::Available));
  updater->install();
  ASSERT_TRUE(reaches(*updater, Phase::ReadyToRestart)) << updater->state().message;
  std::size_t readings = 0;
  for (const UpdaterState& s : seen_) {
    // Other phases are set with fresh states that carry no counters, so they would say nothing
    // about the total.
    if (s.phase != Phase::Downloading) continue;
    ++readings;
    EXPECT_FALSE(s.total) << s.received;
    const std::string detail = update_window::update_labels(s).detail;
    EXPECT_EQ(detail, update_window::format_size(s.received) + " / …");
  }
  EXPECT_GE(readings, 3u);
}

TEST_F(EngineUpdaterTest, FailuresNameTheFeedAndAFailedDownloadIsRetried) {
  auto bad = make("/missing.json");
  bad->check();
  ASSERT_TRUE(reaches(*bad, Phase::Failed));
  const std::string suffix = " (source: " + server_.url("/missing.json") + ")";
  EXPECT_TRUE(bad->state().message.starts_with("http error")) << bad->state().message;
  EXPECT_TRUE(bad->state().message.ends_with(suffix)) << bad->state().message;

  // The manifest stays valid and only the archive answers 404, so the check succeeds and the
  // failure comes from the download.
  server_.serve("/korvo.tar.gz", "gone", 404);
  auto updater = make();
  updater->check();
  ASSERT_TRUE(reaches(*updater, Phase::Available));
  updater->install();
  ASSERT_TRUE(reaches(*updater, Phase::Failed));
  EXPECT_TRUE(updater->state().message.ends_with(" (source: " + server_.url("/m.json") + ")"));
  server_.serve("/korvo.tar.gz", archive_);
  // A failure keeps the release found earlier, and Failed does not count as busy, so no second
  // check is needed.
  updater->install();  // the same release again
  ASSERT_TRUE(reaches(*updater, Phase::ReadyToRestart)) << updater->state().message;
}

TEST_F(EngineUpdaterTest, AReloadDuringADownloadDropsItAndItsFile) {
  server_.serve_paced("/korvo.tar.gz", archive_, std::chrono::milliseconds(400));
  auto updater = make();
  updater->check();
  ASSERT_TRUE(reaches(*updater, Phase::Available));
  updater->install();
  // No events are processed between install() and this call, so the download cannot have moved on
  // to Installing, a phase in which reload() would only store the feed.
  updater->reload(feed("/m.json"));
  EXPECT_EQ(updater->state(), UpdaterState{});
  updater->install();  // the release is forgotten
  EXPECT_EQ(updater->state().phase, Phase::Idle);
  // The transfer runs on to its end in the background; nothing of it stays.
  korvo_ui::App::wait_for_background();
  // Delivers completions queued for the UI thread, so a stale one that changed the state would
  // show in the last expectation. The second wait takes in background work started meanwhile.
  QCoreApplication::processEvents();
  korvo_ui::App::wait_for_background();
  EXPECT_TRUE(empty_folder(temp_));
  EXPECT_EQ(updater->state().phase, Phase::Idle);
}

TEST_F(EngineUpdaterTest, AReloadDuringTheInstallLetsItFinishAndServesTheNextCheck) {
  // Holding the root's install lock keeps the install waiting.
  const fs::path lock = root_.parent_path() / ".korvo.lock";
  // flock belongs to the open file description, so a copy inherited by a started program would
  // keep the lock after the close below; O_CLOEXEC prevents that.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // The same manifest under a second path, so the requested path alone tells which feed a check
  // read.
  server_.serve("/other.json", manifest_);
  auto updater = make();
  updater->check();
  ASSERT_TRUE(reaches(*updater, Phase::Available));
  updater->install();
  ASSERT_TRUE(reaches(*updater, Phase::Installing));
  updater->reload(feed("/other.json"));
  EXPECT_EQ(updater->state().phase, Phase::Installing);
  ::close(fd);
  ASSERT_TRUE(reaches(*updater, Phase::ReadyToRestart)) << updater->state().message;
  updater->check();
  // check() sets Checking before it returns, so this cannot hold too early. Any outcome will do,
  // as only the request matters.
  ASSERT_TRUE(pump_until([&] { return updater->state().phase != Phase::Checking; }));
  EXPECT_EQ(server_.requested().back(), "/other.json");
}

}  // namespace
}  // namespace korvo::gui::updater
