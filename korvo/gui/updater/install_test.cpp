// korvo/gui/updater/install_test.cpp — installs of tar archives over a program folder: which
// folder may be replaced, the swap and what it leaves, refused archives, renames that fail, the
// lock between installs, and a root that never lacks its program.
#include "korvo/gui/updater/install.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "korvo/gui/updater/internal/swap.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/unique_fd.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;

// The listing includes names that start with a dot, so a leftover ".korvo.new" or staging folder
// shows up in the comparisons.
std::set<std::string> names_beside(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Runs the program for real, so it must be complete and executable. A failed run gives "(failed)",
// which equals no expected version and still reads well in the test's output.
std::string version_of(const fs::path& program) {
  const auto done =
      korvo_client::child_process::run(korvo_client::Command(program).arg("--version"));
  return done && done->success() ? done->stdout_bytes : std::string("(failed)");
}

// Gives each test a root holding version 1.0.0. The root has a parent folder of its own, while
// sources and archives go to the temporary folder above it, so names_beside(parent_) shows just
// the root and what installs put next to it.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_program_folder(root_, "1.0.0");
    // A file that no archive contains: if it is gone after an install, the folder was replaced as
    // a whole and not merged with the new one.
    korvo_testing::write_file(root_ / "only-in-1.0.0", "");
    config_.install_root = root_;
  }

  // An archive of a program folder of `version`, under a top-level folder of that name.
  fs::path archive_of(const std::string& version) {
    const fs::path src = dir_.path() / ("src-" + version);
    // A version's source folder is built once and reused when a test asks for the same archive
    // again; the archive itself is written each time.
    if (!fs::exists(src)) make_program_folder(src / ("korvo-" + version), version);
    const fs::path out = dir_.path() / ("korvo-" + version + ".tar.gz");
    EXPECT_TRUE(tar_gz(src, {"korvo-" + version}, out));
    return out;
  }

  // Must stay the first member: parent_ and root_ are initialised from it, in the order of
  // declaration.
  korvo_testing::TempDir dir_;
  const fs::path parent_ = dir_.path() / "r";
  const fs::path root_ = parent_ / "korvo";
  EngineConfig config_;
};

// These paths need not exist, because program_install_root reads only their text. The last case
// shows that the file name must be exactly "korvo", even in the right bin folder.
TEST(ProgramInstallRoot, IsTheFolderAboveBinUnlessThePackagesOwnIt) {
  const struct {
    const char* program;
    std::string result;  // the root, or the error's message
  } kCases[] = {
      {"/opt/korvo/bin/korvo", "/opt/korvo"},
      {"/home/me/.local/share/korvo/bin/korvo", "/home/me/.local/share/korvo"},
      {"/usr/bin/korvo",
       "update install is not supported on this platform (/usr/bin/korvo belongs to the "
       "system's packages)"},
      {"/opt/korvo/korvo",
       "update install is not supported on this platform (the program /opt/korvo/korvo is not "
       "<folder>/bin/korvo)"},
      {"/opt/korvo/bin/korvo-update-tool",
       "update install is not supported on this platform (the program "
       "/opt/korvo/bin/korvo-update-tool is not <folder>/bin/korvo)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    const auto root = program_install_root(c.program);
    // Folds the root and the error's message into one string, so that one column of the table
    // serves both outcomes.
    EXPECT_EQ(root ? root->string() : root.error().message(), c.result);
  }
}

TEST_F(InstallTest, OnlyAFolderWithTheMarkerIsARoot) {
  fs::create_directories(dir_.path() / "plain");
  // A link is accepted as the configured root, but the result is the folder it points to, as the
  // second case expects.
  fs::create_symlink(root_, dir_.path() / "link");
  const struct {
    std::optional<fs::path> root;
    std::string result;
  } kCases[] = {
      {root_, root_.string()},
      {dir_.path() / "link", root_.string()},
      {dir_.path() / "plain",
       "update install is not supported on this platform (" + (dir_.path() / "plain").string() +
           " holds no .korvo-install)"},
      {dir_.path() / "missing", "install failed: install root " +
                                    (dir_.path() / "missing").string() +
                                    ": No such file or directory (os error 2)"},
      {fs::path("/"), "install failed: install root has no parent directory"},
      {fs::path("/usr"),
       "update install is not supported on this platform (/usr belongs to the system's "
       "packages)"},
      // This test program is not <root>/bin/korvo.
      {std::nullopt, "update install is not supported on this platform (the program "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.root ? c.root->string() : "the running program");
    EngineConfig config = config_;
    config.install_root = c.root;
    const auto root = resolve_install_root(config);
    const std::string got = root ? root->string() : root.error().message();
    // Compares only the start, because the message for the running program goes on with the path
    // of this test's own binary, which differs between machines.
    EXPECT_TRUE(got.starts_with(c.result)) << got;
  }
}

TEST_F(InstallTest, SwapsTheNewProgramInAndLeavesNothingElse) {
  const auto program = install(config_, archive_of("2.0.0"));
  ASSERT_TRUE(program) << program.error().message();
  EXPECT_EQ(*program, root_ / "bin" / "korvo");
  // The installed file must equal the one packed into the archive byte for byte; the version check
  // after it also needs the execute permission to have survived unpacking.
  EXPECT_EQ(korvo_testing::read_file(*program),
            korvo_testing::read_file(dir_.path() / "src-2.0.0" / "korvo-2.0.0" / "bin" / "korvo"));
  EXPECT_EQ(version_of(*program), "korvo 2.0.0\n");
  EXPECT_FALSE(fs::exists(root_ / "only-in-1.0.0"));
  // The lock file is meant to stay. The old program, staging and ".korvo.new" must be gone.
  EXPECT_EQ(names_beside(parent_), (std::set<std::string>{"korvo", ".korvo.lock"}));
}

TEST_F(InstallTest, TakesTheFirstTopLevelFolderThatIsAProgram) {
  const fs::path src = dir_.path() / "src";
  // A decoy that comes first in the archive and has a bin/korvo, but no marker. Version 3.0.0 then
  // wins over 4.0.0 by its place in the archive.
  korvo_testing::write_file(src / "docs" / "bin" / "korvo", "not the program\n");
  make_program_folder(src / "korvo-3.0.0", "3.0.0");
  make_program_folder(src / "korvo-4.0.0", "4.0.0");
  const auto archive =
      tar_gz(src, {"docs", "korvo-3.0.0", "korvo-4.0.0"}, dir_.path() / "a.tar.gz");
  ASSERT_TRUE(archive) << archive.error();
  const auto program = install(config_, *archive);
  ASSERT_TRUE(program) << program.error().message();
  EXPECT_EQ(version_of(*program), "korvo 3.0.0\n");
}

TEST_F(InstallTest, RefusedArchivesLeaveTheOldProgramAndNoStaging) {
  const fs::path src = dir_.path() / "src";
  korvo_testing::write_file(src / "no-marker" / "bin" / "korvo", "");
  korvo_testing::write_file(src / "no-program" / ".korvo-install", "");
  // Lies one level above `inner`, so that tar run from there can pack it as "../evil"; -P keeps
  // tar from stripping the "../" from the name.
  korvo_testing::write_file(src / "evil", "evil\n");
  fs::create_directories(src / "inner");
  korvo_testing::write_file(dir_.path() / "not-a-tar.gz", "plain text\n");
  const struct {
    const char* label;
    std::vector<std::string> members;
    std::vector<std::string> options;
    fs::path from;
    std::string message_start;
  } kCases[] = {
      {"no marker", {"no-marker"}, {}, src, "install failed: the archive holds no korvo folder"},
      {"no program", {"no-program"}, {}, src, "install failed: the archive holds no korvo folder"},
      {"a parent reference", {"../evil"}, {"-P"}, src / "inner",
       "install failed: could not unpack a.tar.gz: unsafe entry name \"../evil\""},
  };
  // Taken before the first install, when no lock file exists yet. The loop therefore drops
  // ".korvo.lock" from the later listing before it compares the two.
  const auto before = names_beside(parent_);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const auto archive = tar_gz(c.from, c.members, dir_.path() / "a.tar.gz", c.options);
    ASSERT_TRUE(archive) << archive.error();
    const auto program = install(config_, *archive);
    ASSERT_FALSE(program);
    EXPECT_TRUE(program.error().message().starts_with(c.message_start))
        << program.error().message();
    EXPECT_EQ(version_of(root_ / "bin" / "korvo"), "korvo 1.0.0\n");
    auto after = names_beside(parent_);
    after.erase(".korvo.lock");
    // Staging lies directly in parent_, so an entry "../evil" that was written from there would
    // appear in this listing.
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(dir_.path() / "evil"));
  }
  // Not a gzip file at all, so the install fails while unpacking and never gets to the search for
  // a program folder.
  const auto garbage = install(config_, dir_.path() / "not-a-tar.gz");
  ASSERT_FALSE(garbage);
  EXPECT_TRUE(garbage.error().message().starts_with("install failed: could not unpack "));
}

// Renames that fail where a case says so; the rest do what the system does.
struct FailingRenames {
  int exchange_errno = 0;  // 0: the exchange works
  int rename_call_to_fail = 0;  // 1: the first rename, 2: the second; 0: none
  int rename_errno = 0;
  int renames = 0;
};
// The two functions below get nothing but the two paths, so what they should do and the count of
// calls live here. Each case assigns a whole new value, which also sets the count back to 0.
FailingRenames g_failing;

// Fails the way a system call does, with -1 and the reason in errno, and leaves the disk
// untouched. With exchange_errno at 0 the real exchange runs.
int failing_exchange(const char* a, const char* b) {
  if (g_failing.exchange_errno != 0) {
    errno = g_failing.exchange_errno;
    return -1;
  }
  return internal::system_renames().exchange(a, b);
}

int failing_rename(const char* from, const char* to) {
  // Counts before comparing, so the first call is 1 and a rename_call_to_fail of 0 matches none.
  // With 2, the first call goes through, the second fails and later ones work again. Only renames
  // made through RenameOps count; install_using's own move from staging to ".korvo.new" does not.
  if (++g_failing.renames == g_failing.rename_call_to_fail) {
    errno = g_failing.rename_errno;
    return -1;
  }
  return internal::system_renames().rename(from, to);
}

// EIO from the exchange is final, while EINVAL stands for a file system without exchange and leads
// to plain renames: first the old program aside, then the new one in. When the second of these
// fails, the old program has already left the root, so the 1.0.0 check below proves that it was
// put back.
TEST_F(InstallTest, AFailedSwapKeepsTheOldProgramInPlace) {
  const struct {
    const char* label;
    FailingRenames failing;
    std::string message;  // "" for a successful install
  } kCases[] = {
      {"exchange fails", {EIO, 0, 0, 0},
       "install failed: could not move new app into place: Input/output error (os error 5)"},
      {"no exchange on this file system", {EINVAL, 0, 0, 0}, ""},
      {"moving the old program aside fails", {EINVAL, 1, EACCES, 0},
       "install failed: could not move current app aside: Permission denied (os error 13)"},
      {"moving the new program in fails", {EINVAL, 2, EXDEV, 0},
       "install failed: could not move new app into place: Invalid cross-device link (os error "
       "18)"},
  };
  const internal::RenameOps ops{&failing_exchange, &failing_rename};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    g_failing = c.failing;
    const auto program = internal::install_using(config_, archive_of("2.0.0"), ops);
    if (c.message.empty()) {
      ASSERT_TRUE(program) << program.error().message();
      EXPECT_EQ(version_of(*program), "korvo 2.0.0\n");
      // The one successful case leaves 2.0.0 at the root. It is removed and rebuilt, so that the
      // next case again starts from 1.0.0 and its version check means something.
      fs::remove_all(root_);
      make_program_folder(root_, "1.0.0");
    } else {
      ASSERT_FALSE(program);
      EXPECT_EQ(program.error().message(), c.message);
      EXPECT_EQ(version_of(root_ / "bin" / "korvo"), "korvo 1.0.0\n");
    }
    // Holds for failed and successful installs alike: neither a staging folder nor a program moved
    // aside may stay.
    EXPECT_EQ(names_beside(parent_), (std::set<std::string>{"korvo", ".korvo.lock"}));
  }
}

TEST_F(InstallTest, ASecondInstallWaitsForTheFirst) {
  const fs::path archive = archive_of("2.0.0");
  fs::path lock_file = parent_ / ".korvo.lock";
  // An flock belongs to the opened file, not to the process, so this separate open of the same
  // file blocks the install even though both run in one process.
  korvo_client::UniqueFd held(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
  std::atomic<bool> done = false;
  std::thread waiting([&] {
    EXPECT_TRUE(install(config_, archive));
    done = true;
  });
  // Gives the thread time to get as far as the lock. A slow machine cannot make the next check
  // fail, since the lock is held all the while; an install that ignored the lock would most likely
  // be done by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  EXPECT_EQ(version_of(root_ / "bin" / "korvo"), "korvo 1.0.0\n");
  // Dropping the descriptor closes it and so releases the lock; the waiting install then runs to
  // its end, and join returns.
  held = korvo_client::UniqueFd();
  waiting.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(version_of(root_ / "bin" / "korvo"), "korvo 2.0.0\n");

  // Two at once both finish, one after the other, and leave one program.
  const fs::path other = archive_of("3.0.0");
  // Both archives are made before the threads start, so the threads share only the configuration,
  // which install takes as const, and the root they compete for.
  std::thread first([&] { EXPECT_TRUE(install(config_, archive)); });
  std::thread second([&] { EXPECT_TRUE(install(config_, other)); });
  first.join();
  second.join();
  const std::string version = version_of(root_ / "bin" / "korvo");
  // Which thread gets the lock first is open, so either version may be the last one installed.
  EXPECT_TRUE(version == "korvo 2.0.0\n" || version == "korvo 3.0.0\n") << version;
  EXPECT_EQ(names_beside(parent_), (std::set<std::string>{"korvo", ".korvo.lock"}));
}

TEST_F(InstallTest, TheRootHoldsItsProgramThroughoutManyInstalls) {
  // The loop alternates between the two, so each install changes the version. Its last round is i
  // = 19, an odd number, which leaves 3.0.0 at the root.
  const fs::path archives[] = {archive_of("2.0.0"), archive_of("3.0.0")};
  const fs::path program = root_ / "bin" / "korvo";
  std::atomic<bool> stop = false;
  std::atomic<int> looks = 0;
  std::atomic<int> misses = 0;
  std::thread watcher([&] {
    while (!stop) {
      // Looks the program up by its path each time, as a user starting it would; a moment without
      // a root, or with a root lacking its program, counts as a miss when a look falls into it.
      if (::access(program.c_str(), X_OK) != 0) ++misses;
      ++looks;
    }
  });
  for (int i = 0; i < 20; ++i) {
    const auto installed = install(config_, archives[i % 2]);
    ASSERT_TRUE(installed) << installed.error().message();
  }
  stop = true;
  watcher.join();
  // Shows that the watcher really ran; without enough looks, zero misses would prove nothing.
  EXPECT_GT(looks, 20);
  EXPECT_EQ(misses, 0);
  EXPECT_EQ(version_of(program), "korvo 3.0.0\n");
}

}  // namespace
}  // namespace korvo::gui::updater
