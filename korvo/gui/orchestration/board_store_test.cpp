/*
 * Runs BoardStore against real files in temporary folders, and checks prune and pick on canvases
 * built in memory. The file tests follow the board's own order: load, edit through
 * canvas_for_machine, mark_dirty, save, then look at what is on disk. Time is handed to save as an
 * offset from kStart, so the retry wait is tested without sleeping. Log capture shows how often a
 * warning was given.
 */
#include "korvo/gui/orchestration/board_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo::gui::orchestration {
namespace {

namespace fs = std::filesystem;
using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using Instant = BoardStore::Instant;

// An arbitrary fixed instant: save only looks at the differences between the times it is given.
const Instant kStart{std::chrono::hours(1)};

// Gives 0 when the path cannot be examined, so compare inodes only after checking that the file
// exists.
ino_t inode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(BoardStore, SavesWhatItLoadedInTheCanonicalShape) {
  TempDir dir;
  const fs::path file = dir.path() / "orchestration.json";
  fs::copy_file(KORVO_ORCHESTRATION_TESTDATA "/round_trip.json", file);
  BoardStore store;
  store.load(dir.path());
  // Nothing was edited; without this mark, save would return early and the test would read back
  // its own input.
  store.mark_dirty();
  store.save(dir.path(), kStart);
  ASSERT_FALSE(store.dirty());
  const std::string saved = read_file(file);
  EXPECT_NE(saved.find("\n  \"machines\": {\n    \"local\": {"), std::string::npos);
  // The saved text ends at its last brace, with no newline after it.
  EXPECT_NE(saved.back(), '\n');
  // Guards the number format as well as the indentation: 0.1 must not come back as a longer
  // decimal.
  EXPECT_NE(saved.find("[\n          0.1,\n          24.5\n        ]"), std::string::npos);
  EXPECT_NE(saved.find("\"workspace\": null"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "orchestration.json.bad"));

  // Sorting the keys with jq makes the comparison independent of key order. The checks above need
  // no jq, so they have already counted when the test skips here.
  if (std::system("command -v jq >/dev/null 2>&1") != 0) GTEST_SKIP() << "jq is not installed";
  const fs::path sorted = dir.path() / "sorted.json";
  const std::string jq = "jq -S . '" + file.string() + "' > '" + sorted.string() + "'";
  ASSERT_EQ(std::system(jq.c_str()), 0);
  EXPECT_EQ(read_file(sorted), read_file(KORVO_ORCHESTRATION_TESTDATA "/round_trip_sorted.json"));
}

TEST(BoardStore, ABadFileLoadsEmptyAndIsKeptAsBadBeforeTheFirstSave) {
  // One bad entry is enough to refuse the whole file. The repeated key matters because a lenient
  // JSON reader would accept it and keep one of the two values. In the last case \xc3 opens a
  // two-byte UTF-8 sequence, but \x28 cannot continue it.
  const struct {
    const char* name;
    std::string_view text;
  } kCases[] = {
      {"a pick's agent twice",
       R"({"machines":{"local":{"picks":{"t":{"agent":"a","agent":"b"}}}}})"},
      {"a string coordinate", R"({"machines":{"local":{"positions":{"t":["1",2]}}}})"},
      {"a one-element position", R"({"machines":{"local":{"positions":{"t":[1]}}}})"},
      {"malformed JSON", R"({"machines":{"local":)"},
      {"invalid UTF-8", "{\"machines\":{\"lo\xc3\x28\":{}}}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "orchestration.json";
    write_file(file, c.text);
    korvo_testing::CapturedLog log;
    BoardStore store;
    store.load(dir.path());
    EXPECT_EQ(store.file(), CanvasFile{});
    EXPECT_FALSE(fs::exists(dir.path() / "orchestration.json.bad"));  // only a save replaces it
    store.canvas_for_machine("local").positions["t1"] = BoardPoint{1, 2};
    store.mark_dirty();
    store.save(dir.path(), kStart);
    // The copy must match the refused text byte for byte, invalid bytes included.
    EXPECT_EQ(read_file(dir.path() / "orchestration.json.bad"), c.text);
    EXPECT_EQ(log.count("kept the unacceptable board file before replacing it"), 1u);
    EXPECT_TRUE(parse_canvas_file(read_file(file)));
  }
}

TEST(BoardStore, AMissingFileLoadsEmptyAndLeavesNoBadCopy) {
  TempDir dir;
  BoardStore store;
  store.load(dir.path());
  EXPECT_TRUE(store.loaded());
  // Inserts an empty canvas, so the saved file has a machine in it but no cards.
  store.canvas_for_machine("local");
  store.mark_dirty();
  store.save(dir.path(), kStart);
  EXPECT_TRUE(fs::exists(dir.path() / "orchestration.json"));
  EXPECT_FALSE(fs::exists(dir.path() / "orchestration.json.bad"));
}

TEST(BoardStore, WritesAPrivateFileInAPrivateFolderOnlyWhenDirty) {
  TempDir dir;
  // Neither folder level exists yet, so the first real save has to create both.
  const fs::path config = dir.path() / "new" / "config";
  const fs::path file = config / "orchestration.json";
  BoardStore store;
  store.load(config);
  store.save(config, kStart);
  EXPECT_FALSE(fs::exists(config)) << "a clean store writes nothing";
  store.canvas_for_machine("local").positions["t"] = BoardPoint{1, 1};
  store.mark_dirty();
  store.save(config, kStart);
  EXPECT_EQ(korvo_testing::file_mode(config), 0700);
  EXPECT_EQ(korvo_testing::file_mode(file), 0600);
  const ino_t first = inode_of(file);  // each write renames a fresh file over the old one
  // Five seconds on, no retry wait could be what stops this save; only the clean state does.
  store.save(config, kStart + std::chrono::seconds(5));
  EXPECT_EQ(inode_of(file), first);
  store.mark_dirty();
  store.save(config, kStart + std::chrono::seconds(6));
  // The replacement is written while the old file still exists, so the two cannot share an inode
  // number.
  EXPECT_NE(inode_of(file), first);
}

// The board saves every frame; a folder it cannot write to costs one warning and one attempt a
// second, and the change is written once the folder is writable again.
TEST(BoardStore, AFailedSaveStaysDirtyWarnsOnceAndRetriesAtMostOnceASecond) {
  // Both cases leave load with a missing file rather than a refused one, so the failure comes from
  // saving alone and no bad copy is involved.
  const struct {
    const char* name;
    bool needs_permissions;  // root writes into read-only folders
    void (*break_it)(const fs::path& config);
    void (*mend_it)(const fs::path& config);
  } kCases[] = {
      {"a read-only folder", true,
       [](const fs::path& config) {
         fs::create_directories(config);
         ::chmod(config.c_str(), 0500);
       },
       [](const fs::path& config) { ::chmod(config.c_str(), 0700); }},
      {"a file where the folder should be", false,
       [](const fs::path& config) { write_file(config, "not a folder"); },
       [](const fs::path& config) { fs::remove(config); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needs_permissions && ::geteuid() == 0) continue;
    TempDir dir;
    const fs::path config = dir.path() / "config";
    c.break_it(config);
    korvo_testing::CapturedLog log;
    BoardStore store;
    store.load(config);
    store.canvas_for_machine("local").positions["t"] = BoardPoint{1, 1};
    store.mark_dirty();
    // The frames run from 0 to 1584 ms. The save at 0 ms fails, those up to 992 ms are turned
    // away, and frame 63, at 1008 ms, tries and fails again. That makes two failed attempts but
    // one warning.
    for (int frame = 0; frame < 100; ++frame) {
      store.save(config, kStart + std::chrono::milliseconds(16 * frame));
    }
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(log.count("could not save the board"), 1u);
    c.mend_it(config);
    // At 1600 ms only 592 ms have passed since the attempt at 1008 ms, so the store stays dirty
    // although the folder is mended.
    store.save(config, kStart + std::chrono::milliseconds(16 * 100));  // within the second
    EXPECT_TRUE(store.dirty());
    // At 3000 ms the wait is over, and the change held since before the first frame is written.
    store.save(config, kStart + std::chrono::seconds(3));
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(fs::exists(config / "orchestration.json"));
  }
}

// Sets only the fields that prune reads; the rest keep their defaults.
Task task(std::string id, std::optional<TaskStatus> status, std::vector<std::string> deps = {}) {
  return Task{.id = std::move(id), .status = status, .deps = std::move(deps)};
}

TEST(BoardStore, PruneKeepsTheCanvasInStepWithTheTaskList) {
  BoardStore store;
  MachineCanvas& canvas = store.canvas_for_machine("local");
  canvas =
      MachineCanvas{.positions = {{"A", {1, 1}}, {"B", {2, 2}}, {"Q", {3, 3}}, {"gone", {4, 4}}},
                    .links = {{"A", "B"}, {"B", "A"}, {"A", "gone"}, {"Q", "A"}},
                    .picks = {{"A", Pick{.agent = "claude"}},
                              {"Q", Pick{.agent = "codex"}},
                              {"N", Pick{.workspace = "w"}},
                              {"gone", Pick{.agent = "x"}}}};
  // A copy, because `canvas` refers to the store's own canvas and would change along with it.
  const MachineCanvas before = canvas;

  store.prune("local", {});
  EXPECT_EQ(store.canvas_for_machine("local"), before) << "an empty list changes nothing";
  EXPECT_FALSE(store.dirty());

  // Starts from four positions, four links and four picks, and ends with three, two and two.
  // "gone" is not listed, so its position, its pick and the link from A to it all go. N keeps its
  // pick without gaining a position.
  const std::vector<Task> tasks = {task("A", TaskStatus::Running),
                                   task("B", TaskStatus::Queued, {"A"}),
                                   task("Q", TaskStatus::Queued), task("N", std::nullopt)};
  store.prune("local", tasks);
  const MachineCanvas& after = store.canvas_for_machine("local");
  EXPECT_EQ(after.positions,
            (std::map<std::string, BoardPoint>{{"A", {1, 1}}, {"B", {2, 2}}, {"Q", {3, 3}}}));
  // A → B is now a real dependency; B → A is not.
  EXPECT_EQ(after.links, (std::vector<Link>{{"B", "A"}, {"Q", "A"}}));
  // A started running; N has no status and counts as queued.
  EXPECT_EQ(after.picks, (std::map<std::string, Pick>{{"Q", Pick{.agent = "codex"}},
                                                      {"N", Pick{.workspace = "w"}}}));
  EXPECT_TRUE(store.dirty());
}

// A finished task is still listed, so its position stays. The counts are 1, 0 and 0 before and
// after, and canvas_for_machine leaves the dirty flag alone.
TEST(BoardStore, PruneOfAnUnchangedCanvasLeavesItClean) {
  BoardStore store;
  store.canvas_for_machine("local") = MachineCanvas{.positions = {{"A", {1, 1}}}};
  store.prune("local", std::vector<Task>{task("A", TaskStatus::Done)});
  EXPECT_FALSE(store.dirty());
}

TEST(BoardStore, PickIsALookupThatNeverCreatesACanvas) {
  TempDir dir;
  BoardStore store;
  EXPECT_EQ(store.pick("local", "t"), std::nullopt) << "not loaded";
  store.load(dir.path());
  store.canvas_for_machine("local").picks["t"] = Pick{.agent = "claude"};
  EXPECT_EQ(store.pick("local", "t"), (Pick{.agent = "claude"}));
  EXPECT_EQ(store.pick("local", "u"), std::nullopt);
  // The lookup of an unknown machine must not insert it, which the next check confirms.
  EXPECT_EQ(store.pick("mini", "t"), std::nullopt);
  EXPECT_FALSE(store.file().machines.contains("mini"));
}

}  // namespace
}  // namespace korvo::gui::orchestration
