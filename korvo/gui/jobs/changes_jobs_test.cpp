// korvo/gui/jobs/changes_jobs_test.cpp — the changes view's jobs against a scripted daemon: which
// requests a refresh makes and what it reports when one of them fails, the hunks request of a
// renamed file, the note commands' words, the jobs without a daemon, and texts read from a
// repository made with git, the staged one after its working file was deleted.
#include "korvo/gui/jobs/changes_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

// One row, a.txt, in the worktree layer. With the note n1 in kNotes it makes the success report
// "a.txt:n1" that the cases below expect.
constexpr char kList[] =
    R"({"repo":"/src/app","branch":"main","files":[{"path":"a.txt","layer":"worktree","status":"M"}]})";
constexpr char kNotes[] = R"({"notes":[{"id":"n1","path":"a.txt","layer":"worktree","start_line":3}]})";

// The methods the daemon was asked, in order.
std::vector<std::string> asked(const ScriptedApi& api) {
  std::vector<std::string> out;
  for (const auto& line : api.lines()) {
    // The get throws when a line has no text under "method", so a request that is not well formed
    // fails the test instead of being left out of the list.
    out.push_back(korvo_client::parse_json_or_discarded(line)["method"].get<std::string>());
  }
  return out;
}

using Methods = std::vector<std::string>;

TEST(RefreshChanges, TheRescanIsBestEffortAndTheFirstFailureIsTheReport) {
  // Each row sets only the replies that differ from the good ones; nullopt leaves a method as the
  // loop scripted it. `asked` is the exact sequence of methods, so a request too many or in
  // another order fails the row too.
  const struct {
    const char* name;
    bool rescan;
    std::optional<Reply> refresh, list, notes;
    std::string report;  // "files:notes" or the error
    Methods asked;
  } kCases[] = {
      {"a failing rescan still lists", true, Reply::error("busy", "scanning"), std::nullopt,
       std::nullopt, "a.txt:n1", {"diff.refresh", "diff.list", "diff.note.list"}},
      {"no rescan asked", false, std::nullopt, std::nullopt, std::nullopt, "a.txt:n1",
       {"diff.list", "diff.note.list"}},
      {"a failing list asks for no notes", true, std::nullopt, Reply::error("no_repo", "none"),
       std::nullopt, "control API error: no_repo: none", {"diff.refresh", "diff.list"}},
      {"a failing note list", false, std::nullopt, std::nullopt, Reply::error("db", "locked"),
       "control API error: db: locked", {"diff.list", "diff.note.list"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    // The good answers go in first and a row's own reply after them, so the later one must win for
    // the same method. diff.refresh has no good answer here: in the third row the rescan runs
    // without one, and the list is still asked for.
    api.answer_result("diff.list", kList);
    api.answer_result("diff.note.list", kNotes);
    if (c.refresh) api.answer("diff.refresh", *c.refresh);
    if (c.list) api.answer("diff.list", *c.list);
    if (c.notes) api.answer("diff.note.list", *c.notes);
    const auto listed = std::get<ChangeListed>(refresh_changes(api.client, c.rescan));
    // Folds both ends of the Outcome into one string. A good refresh gives "a.txt" + ":" + "n1"; a
    // failed one gives the error text, such as "control API error: no_repo: none". The at(0) calls
    // throw on an empty list, so a lost file or note cannot pass unnoticed.
    const std::string report =
        listed.list ? listed.list->changes.files.at(0).path + ":" + listed.list->notes.at(0).id
                    : listed.list.error();
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(asked(api), c.asked);
    // When a rescan is asked for it is the first line sent. Its params must be present as an empty
    // object; a request without the key would not compare equal.
    if (c.rescan) {
      EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[0])["params"], Json::object());
    }
  }
}

TEST(FileHunks, ARenamedFileIsAskedForWithBothPaths) {
  ScriptedApi api;
  api.answer_result("diff.get",
                    R"({"file":{"path":"new.txt","old_path":"old.txt","layer":"staged"},)"
                    R"("hunks":[{"header":"@@ -1 +1 @@","lines":[]}]})");
  const auto loaded =
      std::get<HunksLoaded>(file_hunks(api.client, diff_model::Layer::Staged, "new.txt", "old.txt"));
  EXPECT_EQ(loaded.path, "new.txt");
  // Asserts rather than expects, because the next line dereferences the diff.
  ASSERT_TRUE(loaded.diff.has_value()) << loaded.diff.error();
  EXPECT_EQ(loaded.diff->hunks.size(), 1u);
  const Json params = korvo_client::parse_json_or_discarded(api.lines().at(0))["params"];
  // Compares the dumped text, so the order of the keys and the absence of further ones count as
  // well as the values.
  EXPECT_EQ(params.dump(),
            R"({"path":"new.txt","old_path":"old.txt","layer":"staged","include_patch":true})");

  (void)file_hunks(api.client, diff_model::Layer::Worktree, "same.txt", "same.txt");
  // The second request is at index 1. Its old path equals its path, which means no rename, so
  // old_path must be left out altogether and not sent as a repeated name.
  EXPECT_FALSE(korvo_client::parse_json_or_discarded(api.lines().at(1))["params"].contains("old_path"));
}

TEST(NoteJobs, EachCommandReportsItsWordOrTheDaemonsError) {
  const diff_model::NoteKind kind = diff_model::NoteKind::Issue;
  // The std::function gives commands with different arguments one shape, a job that needs only the
  // target. `method` is both the trace name and the single request the job may make.
  const struct {
    const char* method;
    std::function<ChangesMessage(ControlTarget)> job;
    const char* word;
  } kCases[] = {
      {"diff.note.add",
       [&](ControlTarget t) {
         return add_note(std::move(t), "a.txt", diff_model::Layer::Worktree, {3, 4, true}, kind,
                         "why?");
       },
       "Note added"},
      {"diff.note.edit", [](ControlTarget t) { return edit_note(std::move(t), "n1", "b"); },
       "Note saved"},
      {"diff.note.remove", [](ControlTarget t) { return remove_note(std::move(t), "n1"); },
       "Note deleted"},
      {"diff.note.resolve", [](ControlTarget t) { return resolve_note(std::move(t), "n1", true); },
       "Note resolved"},
      {"diff.note.reopen", [](ControlTarget t) { return resolve_note(std::move(t), "n1", false); },
       "Note reopened"},
      {"diff.note.send",
       [](ControlTarget t) {
         // The label passed as the third argument comes back in the success word, after "Sent to".
         return send_notes(std::move(t), "%4", "claude", std::vector<std::string>{"n1"});
       },
       "Sent to claude"},
  };
  // Every command runs three times: answered, refused and without a daemon. The first two each get
  // a new ScriptedApi, so the recorded requests belong to that one run.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    {
      ScriptedApi api;
      // Only diff.note.add is given a scripted result, a note with its own id n2. The other
      // commands run in the same block without one and must still end in their success word.
      api.answer_result("diff.note.add", R"({"note":{"id":"n2","path":"a.txt","layer":"worktree","start_line":3}})");
      const auto done = std::get<NoteOutcome>(c.job(api.client));
      EXPECT_FALSE(done.error);
      EXPECT_EQ(done.text, c.word);
      EXPECT_EQ(asked(api), Methods{c.method});
    }
    {
      ScriptedApi api;
      // Names no method, so one line serves as the refusal of whichever request the row makes.
      api.answer(Reply::error("not_found", "no note n1"));
      const auto failed = std::get<NoteOutcome>(c.job(api.client));
      EXPECT_TRUE(failed.error);
      EXPECT_EQ(failed.text, "control API error: not_found: no note n1");
    }
    // An empty target stands for a daemon that cannot be reached. The job must answer with an
    // error outcome and not dereference it.
    const auto unreached = std::get<NoteOutcome>(c.job(std::nullopt));
    EXPECT_TRUE(unreached.error);
    EXPECT_EQ(unreached.text, "Could not reach the daemon");
  }
}

TEST(ChangesJobs, WithoutADaemonTheListAndHunksReportIt) {
  // The rescan is asked for as well, so this also covers the step whose own failure would be
  // passed over: without a target the list itself must carry the error.
  EXPECT_EQ(std::get<ChangeListed>(refresh_changes(std::nullopt, true)).list.error(),
            "Could not reach the daemon");
  EXPECT_EQ(std::get<HunksLoaded>(file_hunks(std::nullopt, diff_model::Layer::Worktree, "a", "a"))
                .diff.error(),
            "Could not reach the daemon");
}

TEST(FileText, TheStagedVersionReadsAfterTheWorkingFileWasDeleted) {
  // Skips instead of failing on a computer without git, since the repository below is made by
  // running it.
  if (!git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  korvo_testing::TempDir dir;
  // Resolves symlinks in the temporary path, so that `repo` is the folder's real name.
  const auto repo = std::filesystem::canonical(dir.path());
  git_support::IsolatedGit isolated(repo);
  ASSERT_TRUE(git_support::git(repo, {"init", "-q"}));
  // The order matters: the first text is added to the index, then the file is overwritten. Index
  // and disk now differ, and the text that comes back tells which of them was read. No commit is
  // needed, as the index alone holds the staged text.
  korvo_testing::write_file(repo / "src" / "a.txt", "staged\n");
  ASSERT_TRUE(git_support::git(repo, {"add", "src/a.txt"}));
  korvo_testing::write_file(repo / "src" / "a.txt", "working\n");

  // The root is passed with two trailing slashes to check that joining it with the relative path
  // still finds the file, while the answer keeps the path as it was asked for. A failed read
  // becomes "error", so each case is one comparison.
  auto text_of = [&](bool working_tree) {
    const auto loaded =
        std::get<TextLoaded>(file_text(std::nullopt, repo.string() + "//", "src/a.txt", working_tree));
    EXPECT_EQ(loaded.path, "src/a.txt");
    return loaded.text ? loaded.text->text : "error";
  };
  EXPECT_EQ(text_of(true), "working\n");
  EXPECT_EQ(text_of(false), "staged\n");
  // Removes the file but leaves the src folder. The staged text still comes from the index, while
  // the working copy now has nothing to read and must report a failure.
  std::filesystem::remove(repo / "src" / "a.txt");
  EXPECT_EQ(text_of(false), "staged\n");
  EXPECT_EQ(text_of(true), "error");
}

}  // namespace
}  // namespace korvo::gui::jobs
