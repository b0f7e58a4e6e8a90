/*
 * Tests the checker inside one process, with no real kill. judge gets hand-written steps and
 * read_said gets literal output, while read_steps runs on temporary folders that write_step has
 * filled. States a kill might leave are built by putting back an older settings.json or by
 * damaging a single store. The table-driven tests pair each case with the expected moment or the
 * start of the expected error.
 */
#include "tools/save_stress/save_stress.h"

#include <functional>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace save_stress {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;

// A check that lets a wrong state pass hides the faults the kills are meant to find, so every
// order the stores can be written in is tried, allowed or not.
TEST(SaveStressJudge, AcceptsOnlyOldOrNewStoresInTheOrderASaveWritesThem) {
  // The uneven start matters: the first step must be 8, one past the highest store, and 7 counts
  // as an old value for the document but not for settings.json or the rows.
  const Steps kBefore{7, 6, 6};
  const struct {
    const char* what;
    Said said;
    Steps found;
    const char* moment;  // nullptr: refused
  } kCases[] = {
      {"killed while starting", {}, kBefore, "starting"},
      {"nothing said, stores moved", {}, {8, 6, 6}, nullptr},
      {"first step, nothing written", {8, {}}, kBefore, "before-document"},
      {"first step, document", {8, {}}, {8, 6, 6}, "document-only"},
      {"first step, document and file", {8, {}}, {8, 8, 6}, "document-and-file"},
      {"first step, all three", {8, {}}, {8, 8, 8}, "after-rows"},
      {"first step, file before document", {8, {}}, {7, 8, 6}, nullptr},
      {"first step, file back to a step it never held", {8, {}}, {8, 7, 6}, nullptr},
      {"first step not one past every store", {7, {}}, kBefore, nullptr},
      {"later step, nothing written", {12, 11}, {11, 11, 11}, "before-document"},
      {"later step, document", {12, 11}, {12, 11, 11}, "document-only"},
      {"later step, document and file", {12, 11}, {12, 12, 11}, "document-and-file"},
      {"later step, all three", {12, 11}, {12, 12, 12}, "after-rows"},
      {"later step, rows before file", {12, 11}, {12, 11, 12}, nullptr},
      {"later step, a store two steps back", {12, 11}, {12, 10, 11}, nullptr},
      {"later step, a store a step ahead", {12, 11}, {13, 12, 12}, nullptr},
      {"later step, the before steps stand", {12, 11}, kBefore, nullptr},
      {"step said out of turn", {12, 10}, {11, 11, 11}, nullptr},
      {"between steps", {12, 12}, {12, 12, 12}, "between-steps"},
      {"between steps, rows missing", {12, 12}, {12, 12, 11}, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto moment = judge(kBefore, c.said, c.found);
    if (c.moment == nullptr) {
      // The streamed part is evaluated only when the expectation fails, which is when moment holds
      // a value to print.
      EXPECT_FALSE(moment.has_value()) << *moment;
    } else {
      // ASSERT leaves the test here on a refusal, so the next line never dereferences an expected
      // that holds an error.
      ASSERT_TRUE(moment.has_value()) << moment.error();
      EXPECT_EQ(*moment, c.moment);
    }
  }
  // All stores at 0 make 1 the only valid first step.
  EXPECT_EQ(judge({}, {1, {}}, {1, 0, 0}), "document-only");  // a fresh folder
}

TEST(SaveStressReadSaid, KeepsTheLastLineOfEachKindAndRefusesAnyOther) {
  auto said = read_said("writing 3\nwrote 3\nwriting 4\n");
  ASSERT_TRUE(said.has_value());
  EXPECT_EQ(said->writing, 4u);
  EXPECT_EQ(said->wrote, 3u);
  auto empty = read_said("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->writing.has_value());
  // Without the space and number, "wrote" does not match the "wrote " prefix, so the line is
  // refused, not skipped.
  EXPECT_EQ(read_said("writing 3\nwrote\n").error(), "the writer said \"wrote\"");
}

TEST(SaveStressReadSteps, GivesEachStoresStepAfterWholeWrites) {
  TempDir tmp;
  // Comparing the expected with a Steps is true only if it holds a value, so an error fails here
  // too. An empty folder must read as step 0 everywhere.
  ASSERT_EQ(read_steps(tmp.path()), Steps{});
  korvo_db::Db db = korvo_db::Db::at(tmp.path());
  // write_step takes any step number; the rule that steps follow one another belongs to
  // write_forever and judge.
  ASSERT_TRUE(write_step(tmp.path(), db, 3).has_value());
  const std::string step3 = korvo_testing::read_file(tmp.path() / "settings.json");
  EXPECT_EQ(read_steps(tmp.path()), (Steps{3, 3, 3}));
  // settings.json one step behind the database, as a kill between the two writes leaves it.
  ASSERT_TRUE(write_step(tmp.path(), db, 4).has_value());
  // Only the file goes back to step 3, so the document and the rows stay at 4. judge would refuse
  // 4, 3, 4 because the rows come after the file, but read_steps only reports what each store
  // holds.
  korvo_testing::write_file(tmp.path() / "settings.json", step3);
  EXPECT_EQ(read_steps(tmp.path()), (Steps{4, 3, 4}));
}

// Each fault a kill could cause must fail the check, or the stress run proves nothing.
TEST(SaveStressReadSteps, RefusesEveryKindOfDamage) {
  // Writes straight into korvo.db, past Settings and write_step. An ASSERT in this lambda leaves
  // only the lambda, not the test.
  auto put = [](const fs::path& dir, std::string_view name, std::string_view body) {
    auto db = korvo_db::Db::at(dir);
    ASSERT_TRUE(korvo_db::put_text(db.conn().connection(), name, body).has_value());
  };
  // Keeps the first bytes of the file, as an interrupted write would.
  auto cut_file = [](const fs::path& dir, std::size_t keep) {
    const std::string text = korvo_testing::read_file(dir / "settings.json");
    korvo_testing::write_file(dir / "settings.json", text.substr(0, keep));
  };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;
    // Only the start is compared, since some errors go on with text from the parser or the log.
    std::string_view error_start;
  } kCases[] = {
      {"settings.json cut short", [&](const fs::path& d) { cut_file(d, 100); },
       "settings.json is not acceptable, so the next save keeps it as settings.json.bad: "},
      {"settings.json of a step that parses but differs",
       [](const fs::path& d) {
         std::string text = korvo_testing::read_file(d / "settings.json");
         // Step 5 writes machine-5-0 to machine-5-4, so machine-5-9 belongs to no step. The
         // replacement has the same 11 characters and leaves valid JSON, so only the byte
         // comparison can catch it.
         text.replace(text.find("machine-5-1"), 11, "machine-5-9");
         korvo_testing::write_file(d / "settings.json", text);
       },
       "settings.json is not the text of step 5"},
      {"a settings.json.bad copy",
       [](const fs::path& d) { korvo_testing::write_file(d / "settings.json.bad", "{}"); },
       "a copy settings.json.bad was made"},
      {"a ui_state.bad document", [&](const fs::path& d) { put(d, "ui_state.bad", "{}"); },
       "a document ui_state.bad was made"},
      {"an unreadable ui_state document", [&](const fs::path& d) { put(d, "ui_state", "{"); },
       "the start logged: warning korvo::settings: could not read the window state"},
      {"a row of no step",
       [&](const fs::path& d) { put(d, "save_stress.second", R"({"step":5,"pad":""})"); },
       "the document save_stress.second is not the text of any step"},
      {"a row missing",
       [](const fs::path& d) {
         auto db = korvo_db::Db::at(d);
         // Removes one document of the pair, which read_rows then counts as step 0 against 5.
         ASSERT_TRUE(db.conn()->exec("DELETE FROM docs WHERE name = 'save_stress.first'"));
       },
       "one transaction left the documents at steps 0 and 5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps one kind of damage from hiding or causing another.
    TempDir tmp;
    korvo_db::Db db = korvo_db::Db::at(tmp.path());
    ASSERT_TRUE(write_step(tmp.path(), db, 5).has_value());
    c.damage(tmp.path());
    auto steps = read_steps(tmp.path());
    // error() may only be read when there is no value, so the test stops here if the damage went
    // unnoticed.
    ASSERT_FALSE(steps.has_value());
    EXPECT_TRUE(steps.error().starts_with(c.error_start)) << steps.error();
  }
}

}  // namespace
}  // namespace save_stress
