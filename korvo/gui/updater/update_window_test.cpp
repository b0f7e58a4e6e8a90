// The "Updates" window: its words and button for every state, sizes as people read them, one
// window per process, and the restart into the installed program.
#include "korvo/gui/updater/update_window.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "korvo/gui/updater/restart_app.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo_ui/app.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui::update_window {
namespace {

namespace fs = std::filesystem;
using Phase = UpdaterState::Phase;

// An Updater that does no work: check() and install() only count their calls and leave the phase
// alone, so a test sets state_ itself. report_failure() does change the state, which lets a test
// see a failure reported by restart_app.
class FakeUpdater final : public Updater {
 public:
  UpdaterState state() const override { return state_; }
  void reload(const updater::FeedConfig&) override {}
  void check() override { ++checks; }
  void install() override { ++installs; }
  std::optional<fs::path> relaunch_path() const override { return relaunch; }
  void report_failure(std::string message) override {
    state_ = {.phase = Phase::Failed, .message = std::move(message)};
  }

  UpdaterState state_;
  // Empty stands for no installed program to restart into.
  std::optional<fs::path> relaunch;
  int checks = 0;
  int installs = 0;
};

// Dereferences without a check, so it is only for literals that parse as a version.
updater::Version v(const char* text) { return *updater::parse_version(text); }

TEST(UpdateLabels, EachStateHasItsWordsAndAction) {
  struct Case {
    UpdaterState state;
    UpdateLabels want;
  };
  // The first case is a state left at its defaults, which must read as Idle. Downloading appears
  // twice, with and without a total, to cover both forms of its detail line.
  const Case cases[] = {
      {{}, {"Updates", "Check the release feed for a newer version.", "Check for updates",
            UpdateAction::Check}},
      {{.phase = Phase::Checking},
       {"Checking for updates", "Contacting the release feed…", std::nullopt, std::nullopt}},
      {{.phase = Phase::UpToDate},
       {"You are up to date", "No newer release was found.", "Check again", UpdateAction::Check}},
      {{.phase = Phase::Available, .version = v("2099.1.0")},
       {"Update available", "Version 2099.1.0 is ready to download.", "Start Update",
        UpdateAction::StartUpdate}},
      {{.phase = Phase::Downloading, .received = 1536, .total = 1048576},
       {"Downloading update", "1.5 KB / 1.0 MB", std::nullopt, std::nullopt}},
      {{.phase = Phase::Downloading, .received = 512},
       {"Downloading update", "512 B / …", std::nullopt, std::nullopt}},
      {{.phase = Phase::Installing},
       {"Installing update", "Applying the update…", std::nullopt, std::nullopt}},
      {{.phase = Phase::ReadyToRestart, .version = v("2099.1.0")},
       {"Restart to install", "Version 2099.1.0 is staged.", "Restart App",
        UpdateAction::Restart}},
      {{.phase = Phase::Failed, .message = "http error: 404 (source: http://x/m.json)"},
       {"Update failed", "http error: 404 (source: http://x/m.json)", "Retry",
        UpdateAction::Retry}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(update_labels(c.state), c.want) << c.want.heading << " " << c.want.detail;
  }
}

TEST(UpdateLabels, SizesReadAsPeopleReadThem) {
  // The values sit on the unit borders: 1023 is the last count in bytes and 1024 the first in KB.
  // The last one, 5 << 40, is 5 * 1024 GB and shows that no unit follows GB.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 B"},           {512, "512 B"},        {1023, "1023 B"},
      {1024, "1.0 KB"},     {1536, "1.5 KB"},      {1048576, "1.0 MB"},
      {1073741824, "1.0 GB"}, {std::uint64_t{5} << 40, "5120.0 GB"},
  };
  for (const auto& [bytes, want] : cases) EXPECT_EQ(format_size(bytes), want) << bytes;
}

TEST(UpdateWindowView, TheButtonShowsOnlyOutsideTheBusyStatesAndRunsItsAction) {
  korvo_ui::TestWindow t(QSizeF(460, 240));
  auto updater = std::make_shared<FakeUpdater>();
  auto view = korvo_ui::Entity<UpdateWindow>::create(t.app(), t.window(), updater,
                                                      style::default_theme(), SharedSettings());
  t.set_root(view);
  // The view is created directly and not through open(), so no change callback is set: each new
  // state needs notify() and draw() by hand before the bounds are looked up.
  for (Phase busy : {Phase::Checking, Phase::Downloading, Phase::Installing}) {
    updater->state_ = {.phase = busy};
    view.notify();
    t.draw();
    // Proves that the window was drawn, so that the missing button below means something.
    EXPECT_TRUE(t.bounds("korvo-update-window"));
    EXPECT_FALSE(t.bounds("korvo-update-action")) << static_cast<int>(busy);
  }
  updater->state_ = {.phase = Phase::Available, .version = v("2099.1.0")};
  view.notify();
  t.draw();
  t.click("korvo-update-action");
  EXPECT_EQ(updater->installs, 1);
  updater->state_ = {.phase = Phase::Failed, .message = "x"};
  view.notify();
  t.draw();
  t.click("korvo-update-action");
  // Exactly one: the click on "Start Update" went to install() and added no check, and Retry runs
  // check().
  EXPECT_EQ(updater->checks, 1);
}

TEST(UpdateWindowOpen, ASecondOpenBringsTheFirstForward) {
  korvo_ui::App app;
  // Counting from here keeps the test independent of windows the app may already have.
  const std::size_t before = app.windows().size();
  open_or_focus(app, std::make_shared<FakeUpdater>(), style::default_theme(), SharedSettings());
  open_or_focus(app, std::make_shared<FakeUpdater>(), style::default_theme(), SharedSettings());
  EXPECT_EQ(app.windows().size(), before + 1);
  EXPECT_TRUE(is_open());
  // The last window is the one from the first call, since the second added none.
  app.windows().back()->close();
  QCoreApplication::processEvents();
  // is_open() turns false only when the view itself is destroyed. Qt's processEvents() does not
  // carry out deferred deletes when no event loop is running, so they are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(is_open());
}

TEST(RestartApp, StartsTheInstalledProgramInASessionOfItsOwnThenQuits) {
  korvo_testing::TempDir dir;
  const fs::path sid = dir.path() / "sid";
  const fs::path program = dir.path() / "root" / "bin" / "korvo";
  // The script writes its own session id to a .part file and then renames it. The rename makes
  // `sid` appear with its content complete, so the wait below can go by existence alone.
  updater::write_stand_in(program, "ps -o sid= -p $$ > '" + sid.string() + ".part' && mv '" +
                                       sid.string() + ".part' '" + sid.string() + "'\n");
  FakeUpdater installed;
  installed.relaunch = program;
  int quits = 0;
  // `start` is left empty so that the script is really launched; only `quit` is replaced, as a
  // real one would end the test.
  updater::restart_app(installed, {.start = {}, .quit = [&] { ++quits; }});
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(no_menubar_helper());
  // The script runs as a separate process and finishes in its own time, so its file is polled
  // every 20 ms for at most 10 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(sid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(sid));
  // A session of its own: its session id is its own process id, not this process's session.
  const std::string recorded = korvo_testing::read_file(sid);
  // std::stol skips the blanks that ps may pad the number with and stops at the line end. An equal
  // id would mean that the program still belongs to this process's session.
  EXPECT_NE(std::stol(recorded), static_cast<long>(::getsid(0)));
}

TEST(RestartApp, WithoutAnInstallTheStartUpProgramStartsAndAFailedStartDoesNotQuit) {
  // Has to come before the restart: `plain` has no relaunch path, so the program noted here is the
  // one expected to start.
  updater::note_startup_program();
  FakeUpdater plain;
  fs::path started;
  int quits = 0;
  // This `start` only records the path, which keeps the test binary from launching itself again.
  // The 1 it returns just means success; no process stands behind it.
  updater::restart_app(plain, {.start = [&](const fs::path& p, std::vector<std::string>)
                                   -> std::expected<pid_t, std::string> {
                                 started = p;
                                 return 1;
                               },
                               .quit = [&] { ++quits; }});
  // /proc/self/exe links to the running test binary; canonical() resolves the link to the real
  // path for the comparison.
  EXPECT_EQ(started, fs::canonical("/proc/self/exe"));
  EXPECT_EQ(quits, 1);

  FakeUpdater broken;
  // A path that does not exist, given to the real start, makes the launch fail.
  broken.relaunch = "/nowhere/bin/korvo";
  updater::restart_app(broken, {.start = {}, .quit = [&] { ++quits; }});
  // Still 1 from the first half: the failed start must not call `quit`, or the user would be left
  // with no program running.
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(broken.state().phase, Phase::Failed);
  // Only the start of the message is compared; the reason after the colon is left open.
  EXPECT_TRUE(broken.state().message.starts_with("could not restart /nowhere/bin/korvo: "))
      << broken.state().message;
}

}  // namespace
}  // namespace korvo::gui::update_window
