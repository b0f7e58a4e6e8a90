/*
 * Runs the diff calls through a ControlClient wired to a ScriptedApi and checks both directions of
 * the exchange. Outgoing requests are compared as whole JSON lines, so key order and omitted keys
 * count as much as values. Incoming results are scripted before the call and compared with the
 * typed values read from them, mostly through tables of cases. List calls drop entries they can't
 * read and still succeed, while calls that return a single diff or note fail when that object is
 * unreadable. The size limits on patches are checked on read_file_diff directly.
 */
#include "korvo_client/diffs.h"

#include <functional>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::diff {
namespace {

using korvo_testing::Reply;

using korvo_testing::discard;
using korvo_testing::ScriptedApi;

// A method call reduced to whether it succeeded and, when it failed, the error's text.
using Call = std::function<std::expected<void, Error>(ControlClient&)>;

// Results good enough for every method, so that only the request line is under test.
constexpr const char* kAnyResult =
    R"({"file":{"path":"a","layer":"worktree"},)"
    R"("note":{"start_line":1,"id":"n1","path":"a","layer":"worktree"}})";

// Shared by the two tests that follow, one for success and one for failure, so a row added here is
// checked for its request line and for passing errors through.
const struct {
  const char* name;
  Call call;
  const char* line;  // the request line the daemon receives
} kRequests[] = {
    {"diff_list", [](ControlClient& c) { return discard(diff_list(c)); },
     R"({"id":"1","method":"diff.list","params":{}})"},
    {"diff_get",
     [](ControlClient& c) { return discard(diff_get(c, "src/a.c", DiffLayer::Staged)); },
     R"({"id":"1","method":"diff.get","params":{"path":"src/a.c","layer":"staged","include_patch":true}})"},
    {"diff_get conflict",
     [](ControlClient& c) { return discard(diff_get(c, "b", DiffLayer::Conflict)); },
     R"({"id":"1","method":"diff.get","params":{"path":"b","layer":"conflict","include_patch":true}})"},
    {"diff_notes of a file", [](ControlClient& c) { return discard(diff_notes(c, "src/a.c")); },
     R"({"id":"1","method":"diff.note.list","params":{"file":"src/a.c"}})"},
    {"diff_notes of all files",
     [](ControlClient& c) { return discard(diff_notes(c, std::nullopt)); },
     R"({"id":"1","method":"diff.note.list","params":{}})"},
    {"diff_note_add one old line",
     [](ControlClient& c) {
       // Start and end are both 7, so a single line is meant and no end_line is written. The false
       // flag selects the old_line key instead of new_line.
       return discard(
           diff_note_add(c, "a.c", DiffLayer::Worktree, {7, 7, false}, NoteKind::Issue, "why?"));
     },
     R"({"id":"1","method":"diff.note.add","params":{"file":"a.c","layer":"worktree","kind":"issue","body":"why?","old_line":7}})"},
    {"diff_note_add new range",
     [](ControlClient& c) {
       // Here the end, 9, lies past the start, 7, so end_line is written too. It has the same key
       // for either side; only the start's key tells old from new.
       return discard(diff_note_add(c, "a.c", DiffLayer::Untracked, {7, 9, true},
                                    NoteKind::Suggestion, "split"));
     },
     R"({"id":"1","method":"diff.note.add","params":{"file":"a.c","layer":"untracked","kind":"suggestion","body":"split","new_line":7,"end_line":9}})"},
    {"diff_note_add end before start",
     [](ControlClient& c) {
       // An end of 3 before a start of 9 is left out rather than sent or swapped, which leaves a
       // one-line note at 9. The empty body is still written as a key.
       return discard(
           diff_note_add(c, "a.c", DiffLayer::Staged, {9, 3, true}, NoteKind::Praise, ""));
     },
     R"({"id":"1","method":"diff.note.add","params":{"file":"a.c","layer":"staged","kind":"praise","body":"","new_line":9}})"},
    {"diff_note_add question",
     [](ControlClient& c) {
       return discard(
           diff_note_add(c, "a.c", DiffLayer::Conflict, {0, 1, false}, NoteKind::Question, "?"));
     },
     R"({"id":"1","method":"diff.note.add","params":{"file":"a.c","layer":"conflict","kind":"question","body":"?","old_line":0,"end_line":1}})"},
    {"diff_note_edit", [](ControlClient& c) { return diff_note_edit(c, "n1", "new \"body\""); },
     R"({"id":"1","method":"diff.note.edit","params":{"id":"n1","body":"new \"body\""}})"},
    {"diff_note_send all open",
     [](ControlClient& c) { return diff_note_send(c, "claude", std::nullopt); },
     R"({"id":"1","method":"diff.note.send","params":{"to":"claude","all_open":true}})"},
    {"diff_note_send ids",
     [](ControlClient& c) {
       // A list is sent as ids, while nullopt is sent as all_open. The next row pins the
       // difference that matters: an empty list stays an empty ids array and must not turn into a
       // request to send every open note.
       return diff_note_send(c, "claude", std::vector<std::string>{"n1", "n2"});
     },
     R"({"id":"1","method":"diff.note.send","params":{"to":"claude","ids":["n1","n2"]}})"},
    {"diff_note_send no ids",
     [](ControlClient& c) { return diff_note_send(c, "codex", std::vector<std::string>{}); },
     R"({"id":"1","method":"diff.note.send","params":{"to":"codex","ids":[]}})"},
    {"diff_note_remove", [](ControlClient& c) { return diff_note_remove(c, "n1"); },
     R"({"id":"1","method":"diff.note.remove","params":{"id":"n1"}})"},
    {"diff_note_resolve", [](ControlClient& c) { return diff_note_resolve(c, "n1", true); },
     R"({"id":"1","method":"diff.note.resolve","params":{"id":"n1"}})"},
    {"diff_note_reopen", [](ControlClient& c) { return diff_note_resolve(c, "n1", false); },
     R"({"id":"1","method":"diff.note.reopen","params":{"id":"n1"}})"},
};

// Compares text rather than parsed JSON, so a reordered parameter fails here even though the JSON
// would mean the same.
TEST(Diffs, ParamsAreWrittenInTheirListedOrder) {
  for (const auto& c : kRequests) {
    SCOPED_TRACE(c.name);
    // A new ScriptedApi for each row keeps earlier requests out of api.lines() and lets each
    // expected line carry id 1.
    ScriptedApi api;
    api.answer_result(kAnyResult);
    auto outcome = c.call(api.client);
    ASSERT_TRUE(outcome) << outcome.error().message();
    // Comparing with a one-element vector also proves that the call sent exactly one request.
    EXPECT_EQ(api.lines(), std::vector<std::string>{c.line});
  }
}

// The daemon's code and message must reach the caller joined as "control API error: code:
// message", with no method name or other context added on the way.
TEST(Diffs, FailedExchangesComeBackUnchanged) {
  for (const auto& c : kRequests) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    api.answer(Reply::error("not_found", "no repository"));
    auto outcome = c.call(api.client);
    // Must be an ASSERT: error() on an expected that holds a value is undefined behaviour, so the
    // test has to stop before the next line.
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message(), "control API error: not_found: no repository");
  }
}

// Builds the expected value for a minimal row with path "a.c". old_path repeats the path because a
// reply without a usable old_path is read that way. The callback changes just the fields in which
// a case differs; by default it changes nothing.
DiffFile file_row(std::function<void(DiffFile&)> change = [](DiffFile&) {}) {
  DiffFile file{.path = "a.c", .old_path = "a.c", .layer = DiffLayer::Worktree};
  change(file);
  return file;
}

// A row needs a string path and an exact, lowercase layer name, or it is dropped. Other fields
// fall back to their defaults one by one when the type is wrong: "deletions":"3" is ignored while
// "additions":5 in the same row is kept. Negative and fractional counts also give the default.
TEST(Diffs, FileRowsAreReadLeniently) {
  const struct {
    std::string row;
    std::optional<DiffFile> file;  // nullopt: the row is dropped
  } kCases[] = {
      {R"({"path":"a.c","layer":"worktree"})", file_row()},
      {R"({"path":"b.c","old_path":"a.c","layer":"staged","status":"R","additions":5,)"
       R"("deletions":0,"binary":true,"notes":2,"viewed":true,"modified_since_review":true,)"
       R"("fingerprint":"f1"})",
       DiffFile{.path = "b.c",
                .old_path = "a.c",
                .layer = DiffLayer::Staged,
                .status = "R",
                .additions = 5,
                .deletions = 0,
                .binary = true,
                .notes = 2,
                .viewed = true,
                .modified_since_review = true,
                .fingerprint = "f1"}},
      {R"({"path":"a.c","layer":"untracked"})",
       file_row([](DiffFile& f) { f.layer = DiffLayer::Untracked; })},
      {R"({"path":"a.c","layer":"conflict","old_path":null})",
       file_row([](DiffFile& f) { f.layer = DiffLayer::Conflict; })},
      {R"({"path":"a.c","layer":"worktree","additions":5,"deletions":"3"})",
       file_row([](DiffFile& f) { f.additions = 5; })},
      {R"({"path":"a.c","layer":"worktree","additions":-1,"deletions":1.5,"notes":-2})",
       file_row()},
      {R"({"path":"a.c","layer":"worktree","notes":5000000000,"additions":4294967296})",
       file_row([](DiffFile& f) {
         // Row counts saturate at the 32-bit maximum. 4294967296 is 2^32, so plain narrowing would
         // have turned it into 0.
         f.notes = 4294967295u;
         f.additions = 4294967295u;
       })},
      {R"({"path":"a.c","layer":"worktree","binary":1,"viewed":"true","status":3})", file_row()},
      {R"({"path":"a.c","layer":"Staged"})", std::nullopt},
      {R"({"path":"a.c","layer":"index"})", std::nullopt},
      {R"({"path":"a.c"})", std::nullopt},
      {R"({"path":7,"layer":"worktree"})", std::nullopt},
      {R"({"layer":"worktree"})", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    ScriptedApi api;
    api.answer_result(R"({"files":[)" + c.row + "]}");
    auto list = diff_list(api.client);
    // The call has to succeed even for rows that are dropped, since one bad row must not cost the
    // caller the rest of the list.
    ASSERT_TRUE(list) << list.error().message();
    if (c.file) {
      EXPECT_EQ(list->files, std::vector<DiffFile>{*c.file});
    } else {
      EXPECT_TRUE(list->files.empty());
    }
  }
}

// Unlike the counts in a row, the list's omitted count keeps its low 32 bits: 4294967297 is 2^32 +
// 1 and becomes 1. Of the four entries, the bare string and the one with an unknown layer vanish,
// and x and z keep their order.
TEST(Diffs, ListKeepsOrderAndNarrowsOmittedToLowBits) {
  ScriptedApi api;
  api.answer_result(R"({"repo":"/src/korvo","branch":"main","omitted":4294967297,)"
                    R"("refreshing":true,"fingerprint":"abc","files":[)"
                    R"({"path":"x","layer":"staged"},"y",{"path":"y","layer":"nope"},)"
                    R"({"path":"z","layer":"worktree"}]})");
  auto list = diff_list(api.client);
  ASSERT_TRUE(list) << list.error().message();
  // The entry for z sets no layer because Worktree is the default of DiffFile, which is also what
  // the reply says.
  EXPECT_EQ(*list, (DiffList{.repo = "/src/korvo",
                             .branch = "main",
                             .files = {{.path = "x", .old_path = "x", .layer = DiffLayer::Staged},
                                       {.path = "z", .old_path = "z"}},
                             .omitted = 1,
                             .refreshing = true,
                             .fingerprint = "abc"}));

  // A result of the wrong shape reads as an empty list, not as an error. In the last case each
  // field has a wrong type or a negative value, so each one takes its default.
  for (const char* result : {"null", "[]", "{}", R"({"files":{},"omitted":-1,"refreshing":1})"}) {
    SCOPED_TRACE(result);
    api.answer_result(result);
    auto empty = diff_list(api.client);
    ASSERT_TRUE(empty) << empty.error().message();
    EXPECT_EQ(*empty, DiffList{});
  }
}

// Hunks and lines are treated differently. An unreadable hunk stays as an empty one, so the count
// and positions match the reply, whereas a line without a known kind is removed. "added" is not a
// kind, "addition" is, so three of the five lines remain.
TEST(Diffs, GetKeepsEveryHunkAndDropsUnknownLines) {
  ScriptedApi api;
  api.answer_result(R"({"file":{"path":"a.c","layer":"worktree","additions":1},)"
                    R"("truncated":true,"omitted_lines":4294967298,"hunks":[null,)"
                    R"({"header":"@@ -1,2 +1,2 @@","lines":[)"
                    R"({"kind":"context","old_line":1,"new_line":1,"text":" a"},)"
                    R"({"kind":"added","new_line":2,"text":"+b"},)"
                    R"({"kind":"deletion","old_line":2,"new_line":-1,"text":"-c"},)"
                    R"({"text":"no kind"},)"
                    R"({"kind":"addition","old_line":"2","new_line":5000000000}]},)"
                    R"({"header":7,"lines":{}}]})");
  auto diff = diff_get(api.client, "a.c", DiffLayer::Worktree);
  ASSERT_TRUE(diff) << diff.error().message();
  EXPECT_EQ(diff->file, file_row([](DiffFile& f) { f.additions = 1; }));
  EXPECT_TRUE(diff->truncated);
  // 4294967298 is 2^32 + 2, and the low 32 bits are kept, as with the omitted count of a list.
  EXPECT_EQ(diff->omitted_lines, 2u);
  // Line numbers that are missing, negative or strings become nullopt, yet 5000000000 saturates to
  // 4294967295. Missing text becomes an empty string instead of dropping the line.
  EXPECT_EQ(diff->hunks, (std::vector<DiffHunk>{
                             {},
                             {.header = "@@ -1,2 +1,2 @@",
                              .lines = {{LineKind::Context, 1, 1, " a"},
                                        {LineKind::Deletion, 2, std::nullopt, "-c"},
                                        {LineKind::Addition, std::nullopt, 4294967295u, ""}}},
                             {},
                         }));
}

// Two limits apply: 2000 characters for one line and 2 MiB of text for the whole patch. Going past
// either sets truncated, but only lines left out entirely add to omitted_lines.
TEST(Diffs, APatchPastWhatAViewLaysOutIsCutAndMarkedTruncated) {
  // Takes the text of each hunk's lines and reads the resulting reply without a client. The reply
  // has no truncated key, so a true value in the cases can come only from the reader's own
  // cutting.
  const auto patch = [](std::vector<std::vector<std::string>> hunks, int omitted) {
    Json result = {{"file", {{"path", "a.c"}, {"layer", "worktree"}}},
                   {"hunks", Json::array()},
                   {"omitted_lines", omitted}};
    for (const auto& texts : hunks) {
      Json lines = Json::array();
      for (const auto& text : texts) lines.push_back({{"kind", "addition"}, {"text", text}});
      result["hunks"].push_back({{"header", "@@ -0,0 +1 @@"}, {"lines", lines}});
    }
    return read_file_diff(result).value();
  };
  std::string accents;  // 2000 characters in 4000 bytes: within the limit
  // Each é takes two bytes in UTF-8, so a limit that counted bytes would cut this line in half.
  for (int i = 0; i < 2000; ++i) accents += "é";
  // The ellipsis comes after the 2000 kept characters and is not counted among them, so a cut line
  // holds 2001 characters.
  const std::string cut = std::string(2000, 'x') + "\u2026";
  // These lines sit exactly at the line limit and are not shortened, so truncated is set in that
  // case by dropped lines alone. 2 MiB is 2097152 bytes: 1048 lines take 2096000, and one more
  // would need 2098000.
  const std::vector<std::string> long_hunk(600, std::string(2000, 'y'));
  const struct {
    const char* name;
    FileDiff diff;
    // The total budget runs on from hunk to hunk: 600 lines from the first leave room for 448 of
    // the second and none of the third, which still stays as an empty hunk.
    std::vector<std::size_t> lines;  // kept per hunk
    std::string first;
    bool truncated;
    std::uint32_t omitted;
  } kCases[] = {
      {"a line at the limit", patch({{accents}}, 0), {1}, accents, false, 0},
      {"a line one past it", patch({{std::string(2001, 'x')}}, 0), {1}, cut, true, 0},
      {"a 20 MB line", patch({{std::string(20'000'000, 'x')}}, 0), {1}, cut, true, 0},
      // 1048 lines of 2000 bytes fit in 2 MiB; the other 752, and the daemon's 5, are omitted.
      {"more lines than fit", patch({long_hunk, long_hunk, long_hunk}, 5), {600, 448, 0},
       std::string(2000, 'y'), true, 757},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Checked with ASSERT because the loop below indexes both vectors with the same h.
    ASSERT_EQ(c.diff.hunks.size(), c.lines.size());
    for (std::size_t h = 0; h < c.lines.size(); ++h) {
      EXPECT_EQ(c.diff.hunks[h].lines.size(), c.lines[h]);
    }
    EXPECT_EQ(c.diff.hunks[0].lines[0].text, c.first);
    EXPECT_EQ(c.diff.truncated, c.truncated);
    // Shortening a line leaves this at 0, even for the 20 MB line, since the line itself is still
    // there.
    EXPECT_EQ(c.diff.omitted_lines, c.omitted);
  }
}

// A diff is of no use without its file, so the file entry that a list would silently drop is an
// error here. The last case shows that the layer name is matched by case.
TEST(Diffs, GetWithoutReadableFileIsUnrecognized) {
  for (const char* result :
       {"null", "{}", "[]", R"({"hunks":[]})", R"({"file":null})", R"({"file":"a.c"})",
        R"({"file":{"path":"a.c"}})", R"({"file":{"path":"a.c","layer":"Worktree"}})"}) {
    SCOPED_TRACE(result);
    ScriptedApi api;
    api.answer_result(result);
    auto diff = diff_get(api.client, "a.c", DiffLayer::Worktree);
    ASSERT_FALSE(diff);
    // An unreadable reply has the same error type as a refusal by the daemon; the text differs by
    // naming the method.
    EXPECT_TRUE(diff.error().is<error::Control>());
    EXPECT_EQ(diff.error().message(), "control API error: diff.get: unrecognized reply");
  }
}

// Expected value for a note made from kNoteBase. end_line is 4 because a note without a usable
// end_line ends where it starts. The fields left out here rely on the defaults of DiffNote:
// worktree layer, new side, question kind and open state.
DiffNote note_row(std::function<void(DiffNote&)> change = [](DiffNote&) {}) {
  DiffNote note{.start_line = 4, .id = "n1", .path = "a.c", .end_line = 4};
  change(note);
  return note;
}

// Holds the fields a note can't do without and has no braces, so that a case can append further
// fields before closing the object.
constexpr const char* kNoteBase = R"("start_line":4,"id":"n1","path":"a.c","layer":"worktree")";

// start_line must be a non-negative JSON integer, id and path strings, and layer a known name;
// otherwise the note is dropped. Even 4.0 fails, being a floating-point number in JSON. Unknown
// kinds, states and sides fall back to defaults. deliveries is the length of an array whatever its
// elements are, so [{},"x",3] gives 3, while the plain number 2 gives 0.
TEST(Diffs, NoteRowsAreReadLeniently) {
  const struct {
    std::string row;
    std::optional<DiffNote> note;  // nullopt: the note is dropped
  } kCases[] = {
      {std::string("{") + kNoteBase + "}", note_row()},
      {R"({"start_line":7,"id":"n2","path":"b.c","layer":"staged","side":"old","end_line":9,)"
       R"("kind":"issue","state":"resolved","body":"why?","deliveries":[{},"x",3]})",
       DiffNote{.start_line = 7,
                .id = "n2",
                .path = "b.c",
                .layer = DiffLayer::Staged,
                .side = NoteSide::Old,
                .end_line = 9,
                .kind = NoteKind::Issue,
                .state = NoteState::Resolved,
                .body = "why?",
                .deliveries = 3}},
      {std::string("{") + kNoteBase + R"(,"kind":"question","state":"open","side":"new"})",
       note_row()},
      {std::string("{") + kNoteBase + R"(,"kind":"nit","state":"Resolved","side":"OLD"})",
       note_row()},
      {std::string("{") + kNoteBase + R"(,"kind":"suggestion","state":"outdated"})",
       note_row([](DiffNote& n) {
         n.kind = NoteKind::Suggestion;
         n.state = NoteState::Outdated;
       })},
      {std::string("{") + kNoteBase + R"(,"kind":"praise","state":"orphaned"})",
       note_row([](DiffNote& n) {
         n.kind = NoteKind::Praise;
         n.state = NoteState::Orphaned;
       })},
      {std::string("{") + kNoteBase + R"(,"end_line":-3,"deliveries":2,"body":5,"kind":1})",
       note_row()},
      {R"({"start_line":4294967301,"end_line":4294967296,"id":"n1","path":"a.c",)"
       R"("layer":"worktree"})",
       note_row([](DiffNote& n) {
         // Note lines keep their low 32 bits instead of saturating: 4294967301 is 2^32 + 5 and
         // becomes 5, and 4294967296 becomes 0. The end is not raised to the start afterwards.
         n.start_line = 5;
         n.end_line = 0;
       })},
      {R"({"start_line":-1,"id":"n1","path":"a.c","layer":"worktree"})", std::nullopt},
      {R"({"start_line":"4","id":"n1","path":"a.c","layer":"worktree"})", std::nullopt},
      {R"({"start_line":4.0,"id":"n1","path":"a.c","layer":"worktree"})", std::nullopt},
      {R"({"start_line":4,"id":1,"path":"a.c","layer":"worktree"})", std::nullopt},
      {R"({"start_line":4,"id":"n1","layer":"worktree"})", std::nullopt},
      {R"({"start_line":4,"id":"n1","path":"a.c","layer":"index"})", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    ScriptedApi api;
    api.answer_result(R"({"notes":[)" + c.row + "]}");
    auto notes = diff_notes(api.client, std::nullopt);
    // A dropped note leaves the call successful, just like a dropped file row.
    ASSERT_TRUE(notes) << notes.error().message();
    if (c.note) {
      EXPECT_EQ(*notes, std::vector<DiffNote>{*c.note});
    } else {
      EXPECT_TRUE(notes->empty());
    }
  }
}

// Four entries go in and two come out: null and the object with nothing but an id are skipped
// without disturbing the order of a and b.
TEST(Diffs, NotesKeepTheirOrderAndMissingListsAreEmpty) {
  ScriptedApi api;
  api.answer_result(
      R"({"notes":[{"start_line":1,"id":"a","path":"p","layer":"staged"},)"
      R"(null,{"id":"skip"},{"start_line":2,"id":"b","path":"p","layer":"staged"}]})");
  auto notes = diff_notes(api.client, "p");
  ASSERT_TRUE(notes) << notes.error().message();
  // Stops the test on a wrong size, because the next two lines index the vector unchecked.
  ASSERT_EQ(notes->size(), 2u);
  EXPECT_EQ((*notes)[0].id, "a");
  EXPECT_EQ((*notes)[1].id, "b");

  // A missing list and one of the wrong type both mean no notes, so callers can't tell them from a
  // file without notes.
  for (const char* result : {"null", "{}", R"({"notes":{}})"}) {
    SCOPED_TRACE(result);
    api.answer_result(result);
    auto none = diff_notes(api.client, std::nullopt);
    ASSERT_TRUE(none) << none.error().message();
    EXPECT_TRUE(none->empty());
  }
}

// The returned note comes from the reply, not from the arguments; the id n9 appears nowhere in the
// request.
TEST(Diffs, AddedNoteIsReadFromTheResult) {
  ScriptedApi api;
  api.answer_result(R"({"note":{"start_line":7,"end_line":9,"id":"n9","path":"a.c",)"
                    R"("layer":"staged","kind":"issue","body":"b"}})");
  auto note =
      diff_note_add(api.client, "a.c", DiffLayer::Staged, {7, 9, true}, NoteKind::Issue, "b");
  ASSERT_TRUE(note) << note.error().message();
  EXPECT_EQ(*note, (DiffNote{.start_line = 7,
                             .id = "n9",
                             .path = "a.c",
                             .layer = DiffLayer::Staged,
                             .end_line = 9,
                             .kind = NoteKind::Issue,
                             .body = "b"}));

  // The note must be a readable object under the "note" key. The fourth case has good fields but
  // at the top level, and the last one lacks a layer; both are errors, since there is no list from
  // which to drop them.
  for (const char* result : {"null", "{}", R"({"note":null})", R"({"note":[]})",
                             R"({"start_line":7,"id":"n9","path":"a.c","layer":"staged"})",
                             R"({"note":{"start_line":7,"id":"n9","path":"a.c"}})"}) {
    SCOPED_TRACE(result);
    api.answer_result(result);
    auto unread =
        diff_note_add(api.client, "a.c", DiffLayer::Staged, {7, 9, true}, NoteKind::Issue, "b");
    ASSERT_FALSE(unread);
    EXPECT_TRUE(unread.error().is<error::Control>());
    EXPECT_EQ(unread.error().message(), "control API error: diff.note.add: unrecognized reply");
  }
}

// Guards the pair of conversions against drifting apart: a layer whose written name can't be read
// back would make its rows disappear from lists.
TEST(Diffs, LayerWireNamesRoundTripExactly) {
  for (auto layer :
       {DiffLayer::Staged, DiffLayer::Worktree, DiffLayer::Untracked, DiffLayer::Conflict}) {
    EXPECT_EQ(layer_from_wire_name(layer_wire_name(layer)), layer);
  }
  // Matching is exact, so a capitalized or empty name gives nullopt rather than a default layer.
  EXPECT_EQ(layer_from_wire_name("Staged"), std::nullopt);
  EXPECT_EQ(layer_from_wire_name(""), std::nullopt);
}

}  // namespace
}  // namespace korvo_client::diff
