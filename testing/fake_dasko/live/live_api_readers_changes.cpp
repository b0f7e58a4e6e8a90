// testing/fake_dasko/live/live_api_readers_changes.cpp — the rows of the live readers' table that
// read the checkout's git status, log and diffs, note lines of a diff and send the notes to an
// agent, and walk the file tree.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "korvo_client/diffs.h"
#include "korvo_client/files_tree.h"
#include "korvo_client/git_status.h"
#include "korvo_client/json.h"
#include "testing/fake_dasko/live/live_api_readers.h"

namespace korvo_testing::fake_dasko::live {

namespace diff = korvo_client::diff;
namespace files = korvo_client::files;
using korvo_client::Json;

// Builds the table's last group of rows, which read the demo checkout's git state and diffs, take
// one diff note through its life, and open files from the tree. They need what earlier rows left:
// the notes are sent to `w.agent`, which the agent rows started and gave its name back. Within the
// note row, `w.note` holds the id that the edit, resolve and remove calls use. Each row reads its
// data again after a change, since the readers' results are copies that do not follow the daemon.
std::vector<ReaderRow> change_rows() {
  return {{{"git.status", "git.log"},
           [](Walk& w) {
             auto status = korvo_client::git_status::git_status(w.client);
             ASSERT_TRUE(status) << status.error().message();
             EXPECT_EQ(status->branch, "main");
             EXPECT_FALSE(status->upstream);
             auto log = korvo_client::git_status::git_log(w.client, 10);
             ASSERT_TRUE(log);
             // The limit of 10 is above the number of commits, so this is the whole log, newest
             // first.
             ASSERT_EQ(log->size(), 3u);
             EXPECT_EQ((*log)[0].subject, "Add a screenshot to the README");
             EXPECT_EQ((*log)[0].author, "Ada Demo");
             // Fatal, because the next lines index the first ref.
             ASSERT_FALSE((*log)[0].refs.empty());
             EXPECT_EQ((*log)[0].refs[0].kind, korvo_client::git_status::RefKind::Head);
             EXPECT_EQ((*log)[0].refs[0].name, "main");
           }},
          {{"diff.list", "diff.get", "diff.refresh"},
           [](Walk& w) {
             ASSERT_TRUE(w.client.call("diff.refresh", Json::object()));
             auto list = diff::diff_list(w.client);
             ASSERT_TRUE(list) << list.error().message();
             EXPECT_EQ(list->repo, w.demo.checkout().string());
             EXPECT_EQ(list->branch, "main");
             // Keyed by path and layer together, since the same path may be listed once for each
             // layer it changed in. The set also keeps the checks free of the order of the list.
             std::set<std::pair<std::string, diff::DiffLayer>> seen;
             for (const auto& f : list->files) seen.emplace(f.path, f.layer);
             EXPECT_TRUE(seen.contains({"parse.py", diff::DiffLayer::Staged}));
             EXPECT_TRUE(seen.contains({"forecast.py", diff::DiffLayer::Worktree}));
             EXPECT_TRUE(seen.contains({"NOTES.md", diff::DiffLayer::Untracked}));
             auto staged = diff::diff_get(w.client, "parse.py", diff::DiffLayer::Staged);
             ASSERT_TRUE(staged) << staged.error().message();
             EXPECT_EQ(staged->file.additions, 4u);
             ASSERT_EQ(staged->hunks.size(), 1u);
             // The search asks for an added line, so the same text in a context or removed line
             // would not count.
             EXPECT_TRUE(std::ranges::any_of(staged->hunks[0].lines, [](const diff::DiffLine& l) {
               return l.kind == diff::LineKind::Addition &&
                      l.text.find("def warmest") != std::string::npos;
             }));
             auto untracked = diff::diff_get(w.client, "NOTES.md", diff::DiffLayer::Untracked);
             ASSERT_TRUE(untracked);
             // An untracked file comes back as hunks too, and its text carries no leading plus
             // sign, as the line's kind is a field of its own.
             EXPECT_EQ(untracked->hunks[0].lines[0].text, "# Ideas");
             // A relative path that climbs out of the checkout must be refused as a bad request,
             // not answered with content or reported as missing.
             auto outside =
                 diff::diff_get(w.client, "../../etc/passwd", diff::DiffLayer::Untracked);
             ASSERT_FALSE(outside);
             EXPECT_EQ(outside.error().message(),
                       "control API error: bad_request: `path` must lie inside the checkout");
           }},
          {{"diff.note.add", "diff.note.list", "diff.note.edit", "diff.note.resolve",
            "diff.note.reopen", "diff.note.send", "diff.note.remove"},
           [](Walk& w) {
             auto note = diff::diff_note_add(w.client, "parse.py", diff::DiffLayer::Staged,
                                             diff::NoteAnchor{12, 13, true},
                                             diff::NoteKind::Suggestion, "name it hottest");
             ASSERT_TRUE(note) << note.error().message();
             w.note = note->id;
             EXPECT_EQ(note->start_line, 12u);
             EXPECT_EQ(note->end_line, 13u);
             EXPECT_EQ(note->kind, diff::NoteKind::Suggestion);
             // The edit comes before the send, and the body read back at the end must be this text
             // and not the one the note was added with.
             ASSERT_TRUE(diff::diff_note_edit(w.client, w.note, "call it hottest"));
             ASSERT_TRUE(diff::diff_note_resolve(w.client, w.note, true));
             EXPECT_EQ(diff::diff_notes(w.client, "parse.py").value()[0].state,
                       diff::NoteState::Resolved);
             // The same call with false reopens the note, so the count and the send below work on
             // an open note.
             ASSERT_TRUE(diff::diff_note_resolve(w.client, w.note, false));
             const auto listed = diff::diff_list(w.client).value();
             // Matches the layer as well as the path, because the note was added to the staged
             // change.
             const auto row = std::ranges::find_if(listed.files, [](const diff::DiffFile& f) {
               return f.path == "parse.py" && f.layer == diff::DiffLayer::Staged;
             });
             ASSERT_NE(row, listed.files.end());
             EXPECT_EQ(row->notes, 1u) << "the changed file counts its note";
             // Sending keeps the note: it is still listed below, now with one delivery counted.
             ASSERT_TRUE(diff::diff_note_send(w.client, w.agent, std::nullopt));
             auto notes = diff::diff_notes(w.client, std::nullopt);
             ASSERT_TRUE(notes);
             ASSERT_EQ(notes->size(), 1u);
             EXPECT_EQ((*notes)[0].body, "call it hottest");
             EXPECT_EQ((*notes)[0].deliveries, 1u);
             EXPECT_EQ(diff::diff_note_send(w.client, "nobody", std::nullopt).error().message(),
                       "control API error: not_found: no agent nobody");
             ASSERT_TRUE(diff::diff_note_remove(w.client, w.note));
             EXPECT_TRUE(diff::diff_notes(w.client, std::nullopt)->empty());
           }},
          {{"files.tree", "files.reveal", "files.refresh", "files.open"}, [](Walk& w) {
             ASSERT_TRUE(w.client.call("files.refresh", Json::object()));
             auto tree = files::files_tree(w.client);
             ASSERT_TRUE(tree) << tree.error().message();
             EXPECT_EQ(tree->root, w.demo.checkout().string());
             ASSERT_FALSE(tree->rows.empty());
             EXPECT_TRUE(tree->rows[0].dir) << "folders first";
             EXPECT_EQ(tree->rows[0].name, "docs");
             EXPECT_FALSE(tree->rows[0].expanded);
             ASSERT_TRUE(files::files_expand(w.client, (w.demo.checkout() / "docs").string()));
             // The tree is read again because the first result was taken before the folder was
             // expanded.
             tree = files::files_tree(w.client);
             EXPECT_TRUE(tree->rows[0].expanded);
             // The rows are a flat list in which an expanded folder's children follow it directly,
             // one level deeper: "docs" is row 0 at the top, and its "radar.svg" becomes row 1
             // with depth 1.
             EXPECT_EQ(tree->rows[1].depth, 1u);
             EXPECT_EQ(tree->rows[1].path, (w.demo.checkout() / "docs" / "radar.svg").string());
             // A folder outside the checkout cannot be expanded, even though it is a valid
             // absolute path.
             EXPECT_FALSE(files::files_expand(w.client, "/etc"));
             const std::string readme = (w.demo.checkout() / "README.md").string();
             ASSERT_TRUE(files::files_open(w.client, readme, files::OpenTarget::Preview));
             // Counted after the preview was opened, so the difference of one belongs to the open
             // in a tab alone, whatever the preview did to the strip.
             const auto before = tabs_of(w).size();
             ASSERT_TRUE(files::files_open(w.client, readme, files::OpenTarget::Tab));
             EXPECT_EQ(tabs_of(w).size(), before + 1);
             const auto changes = files::files_changes(w.client);
             // The changed files are keyed by absolute path here, while the diff list above names
             // the same file by its path within the checkout.
             EXPECT_TRUE(changes.files.contains((w.demo.checkout() / "parse.py").string()));
           }}};
}

}  // namespace korvo_testing::fake_dasko::live
