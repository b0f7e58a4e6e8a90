#include "korvo_client/files_tree.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::files {
namespace {

using diff::DiffFile;
using diff::DiffLayer;
using diff::DiffList;
using korvo_testing::Reply;

using korvo_testing::discard;
using korvo_testing::ScriptedApi;

using Call = std::function<std::expected<void, Error>(ControlClient&)>;

const struct {
  const char* name;
  Call call;
  const char* line;  // the request line the daemon receives
} kRequests[] = {
    {"files_open preview",
     [](ControlClient& c) { return files_open(c, "src/main.c", OpenTarget::Preview); },
     R"({"id":"1","method":"files.open","params":{"path":"src/main.c","target":"preview"}})"},
    {"files_open pane", [](ControlClient& c) { return files_open(c, "a b", OpenTarget::Pane); },
     R"({"id":"1","method":"files.open","params":{"path":"a b","target":"pane"}})"},
    {"files_open tab", [](ControlClient& c) { return files_open(c, "x", OpenTarget::Tab); },
     R"({"id":"1","method":"files.open","params":{"path":"x","target":"tab"}})"},
    {"files_tree", [](ControlClient& c) { return discard(files_tree(c)); },
     R"({"id":"1","method":"files.tree","params":{}})"},
    // The folder itself is never asked for: the marker inside it is revealed.
    {"files_expand src/", [](ControlClient& c) { return files_expand(c, "src/"); },
     R"({"id":"1","method":"files.reveal","params":{"path":"src/.korvo-expand"}})"},
    {"files_expand src", [](ControlClient& c) { return files_expand(c, "src"); },
     R"({"id":"1","method":"files.reveal","params":{"path":"src/.korvo-expand"}})"},
    {"files_expand a/b///", [](ControlClient& c) { return files_expand(c, "a/b///"); },
     R"({"id":"1","method":"files.reveal","params":{"path":"a/b/.korvo-expand"}})"},
    {"files_expand /", [](ControlClient& c) { return files_expand(c, "/"); },
     R"({"id":"1","method":"files.reveal","params":{"path":"/.korvo-expand"}})"},
    {"files_expand empty", [](ControlClient& c) { return files_expand(c, ""); },
     R"({"id":"1","method":"files.reveal","params":{"path":"/.korvo-expand"}})"},
    {"files_changes",
     [](ControlClient& c) {
       files_changes(c);
       return std::expected<void, Error>{};
     },
     R"({"id":"1","method":"diff.list","params":{}})"},
};

TEST(FilesTree, RequestsAreWrittenWithTheirParamsInOrder) {
  for (const auto& c : kRequests) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    // A tree result that files_tree accepts; the other calls ignore it.
    api.answer_result(R"({"rows":[]})");
    auto outcome = c.call(api.client);
    ASSERT_TRUE(outcome) << outcome.error().message();
    EXPECT_EQ(api.lines(), std::vector<std::string>{c.line});
  }
}

TEST(FilesTree, FailedRequestsComeBackUnchanged) {
  const Call kFailing[] = {
      [](ControlClient& c) { return files_open(c, "x", OpenTarget::Pane); },
      [](ControlClient& c) { return discard(files_tree(c)); },
      [](ControlClient& c) { return files_expand(c, "src"); },
  };
  for (const auto& call : kFailing) {
    ScriptedApi api;
    api.answer(Reply::error("not_found", "no workspace"));
    auto outcome = call(api.client);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().is<error::Control>());
    EXPECT_EQ(outcome.error().message(), "control API error: not_found: no workspace");
  }
}

TEST(FilesTree, ResultWithoutARowsArrayIsUnrecognized) {
  for (const char* result :
       {"null", "[]", R"("rows")", "{}", R"({"root":"/w","rows":{}})", R"({"rows":null})"}) {
    SCOPED_TRACE(result);
    ScriptedApi api;
    api.answer_result(result);
    auto tree = files_tree(api.client);
    ASSERT_FALSE(tree);
    EXPECT_TRUE(tree.error().is<error::Control>());
    EXPECT_EQ(tree.error().message(), "control API error: files.tree: unrecognized reply");
  }
}

TEST(FilesTree, TreeRowsAreReadLeniently) {
  const struct {
    std::string row;
    std::optional<TreeRow> read;  // nullopt: the row is dropped
  } kCases[] = {
      {R"({"path":"src","name":"src","depth":0,"dir":true,"expanded":true})",
       TreeRow{.path = "src", .name = "src", .depth = 0, .dir = true, .expanded = true}},
      {R"({"path":"src/main.c","name":"","depth":1})",
       TreeRow{.path = "src/main.c", .name = "main.c", .depth = 1}},
      {R"({"path":"src/lib/x.h","name":7})", TreeRow{.path = "src/lib/x.h", .name = "x.h"}},
      {R"({"path":"README"})", TreeRow{.path = "README", .name = "README"}},
      {R"({"path":"odd/"})", TreeRow{.path = "odd/", .name = ""}},
      {R"({"path":"a","name":"Shown"})", TreeRow{.path = "a", .name = "Shown"}},
      {R"({"path":"deep","depth":70000})", TreeRow{.path = "deep", .name = "deep", .depth = 65535}},
      {R"({"path":"d","depth":65535})", TreeRow{.path = "d", .name = "d", .depth = 65535}},
      {R"({"path":"d","depth":18446744073709551615})",
       TreeRow{.path = "d", .name = "d", .depth = 65535}},
      {R"({"path":"d","depth":-1})", TreeRow{.path = "d", .name = "d"}},
      {R"({"path":"d","depth":2.0})", TreeRow{.path = "d", .name = "d"}},
      {R"({"path":"d","depth":"3"})", TreeRow{.path = "d", .name = "d"}},
      {R"({"path":"d","dir":1,"expanded":"true"})", TreeRow{.path = "d", .name = "d"}},
      {R"({"path":""})", TreeRow{}},
      {R"({"path":5,"name":"five"})", std::nullopt},
      {R"({"name":"nameless"})", std::nullopt},
      {R"("src")", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    ScriptedApi api;
    api.answer_result(R"({"root":"/w","rows":[)" + c.row + R"(,{"path":"last"}]})");
    auto tree = files_tree(api.client);
    ASSERT_TRUE(tree) << tree.error().message();
    std::vector<TreeRow> expected;
    if (c.read) expected.push_back(*c.read);
    expected.push_back(TreeRow{.path = "last", .name = "last"});
    EXPECT_EQ(tree->root, "/w");
    EXPECT_EQ(tree->rows, expected);
  }
}

TEST(FilesTree, MissingRootIsEmpty) {
  ScriptedApi api;
  api.answer_result(R"({"root":["/w"],"rows":[]})");
  EXPECT_EQ(files_tree(api.client).value(), FilesTree{});
}

DiffFile changed(std::string path, DiffLayer layer = DiffLayer::Worktree) {
  DiffFile file;
  file.path = std::move(path);
  file.old_path = file.path;
  file.layer = layer;
  file.status = "M";
  return file;
}

TEST(FileChanges, MarksEveryFolderBetweenTheRootAndAChangedFile) {
  const struct {
    const char* name;
    std::string repo;
    std::vector<std::string> paths;
    std::set<std::string> dirs;
    std::vector<std::string> files;
  } kCases[] = {
      {"nested",
       "/r/",
       {"a/b/c.txt", "a/d.txt"},
       {"/r/a/b", "/r/a"},
       {"/r/a/b/c.txt", "/r/a/d.txt"}},
      {"root without slash", "/r", {"x/y/z/f"}, {"/r/x", "/r/x/y", "/r/x/y/z"}, {"/r/x/y/z/f"}},
      {"many trailing slashes", "/r///", {"top.txt"}, {}, {"/r/top.txt"}},
      {"nested repository root",
       "/home/me/repo",
       {"src/a.c"},
       {"/home/me/repo/src"},
       {"/home/me/repo/src/a.c"}},
      {"no repo", "", {"a/b"}, {"/a"}, {"/a/b"}},
      {"repo of slashes", "///", {"a/b"}, {"/a"}, {"/a/b"}},
      {"nothing changed", "/r", {}, {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DiffList list;
    list.repo = c.repo;
    for (const auto& path : c.paths) list.files.push_back(changed(path));
    const FileChanges marks = FileChanges::from_snapshot(list);
    EXPECT_EQ(marks.dirs, c.dirs);
    std::vector<std::string> keys;
    for (const auto& [key, file] : marks.files) keys.push_back(key);
    std::vector<std::string> want = c.files;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys, want);
  }
}

TEST(FileChanges, FirstListedLayerOfAFileWins) {
  DiffList list;
  list.repo = "/r";
  DiffFile staged = changed("a/f.c", DiffLayer::Staged);
  staged.status = "A";
  staged.fingerprint = "s1";
  staged.additions = 4;  // not kept
  list.files = {staged, changed("a/f.c", DiffLayer::Worktree),
                changed("g.c", DiffLayer::Untracked)};
  const FileChanges marks = FileChanges::from_snapshot(list);
  const std::map<std::string, ChangedFile> want = {
      {"/r/a/f.c",
       ChangedFile{
           .status = "A", .path = "a/f.c", .fingerprint = "s1", .layer = DiffLayer::Staged}},
      {"/r/g.c", ChangedFile{.status = "M", .path = "g.c", .layer = DiffLayer::Untracked}},
  };
  EXPECT_EQ(marks.files, want);
  EXPECT_EQ(marks.dirs, std::set<std::string>{"/r/a"});
}

TEST(FileChanges, ComeFromTheDiffList) {
  ScriptedApi api;
  api.answer_result(R"({"repo":"/r/","files":[)"
                    R"({"path":"a/b/c.txt","layer":"staged","status":"M","fingerprint":"f1"},)"
                    R"({"path":"a/d.txt","layer":"index"},)"
                    R"({"path":"a/b/c.txt","layer":"worktree","status":"D"}]})");
  const FileChanges marks = files_changes(api.client);
  const std::map<std::string, ChangedFile> want = {
      {"/r/a/b/c.txt",
       ChangedFile{
           .status = "M", .path = "a/b/c.txt", .fingerprint = "f1", .layer = DiffLayer::Staged}},
  };
  EXPECT_EQ(marks.files, want);
  EXPECT_EQ(marks.dirs, (std::set<std::string>{"/r/a", "/r/a/b"}));
}

TEST(FileChanges, FailedDiffListGivesEmptyMarks) {
  for (Reply reply : {Reply::error("no_repo", "not a git repository"), Reply::raw("")}) {
    ScriptedApi api;
    api.answer(reply);
    EXPECT_EQ(files_changes(api.client), FileChanges{});
  }
}

TreeRow folder(std::string path, std::uint16_t depth) {
  return TreeRow{.path = std::move(path), .depth = depth, .dir = true};
}
TreeRow file(std::string path, std::uint16_t depth) {
  return TreeRow{.path = std::move(path), .depth = depth};
}

TEST(VisibleRows, HidesOnlyWhatLiesBelowAFoldedFolder) {
  // a/        0
  //   a/b/    1
  //     a/b/c 2
  //   a/e     1
  // d         0
  // f/        0
  //   f/g     1
  const std::vector<TreeRow> rows = {folder("a", 0), folder("a/b", 1), file("a/b/c", 2),
                                     file("a/e", 1), file("d", 0),     folder("f", 0),
                                     file("f/g", 1)};
  const struct {
    const char* name;
    std::unordered_set<std::string> folded;
    std::vector<std::size_t> shown;
  } kCases[] = {
      {"nothing folded", {}, {0, 1, 2, 3, 4, 5, 6}},
      {"top folder", {"a"}, {0, 4, 5, 6}},
      {"inner folder", {"a/b"}, {0, 1, 3, 4, 5, 6}},
      {"inner folded inside folded", {"a", "a/b"}, {0, 4, 5, 6}},
      {"a file's path hides nothing", {"d", "a/b/c"}, {0, 1, 2, 3, 4, 5, 6}},
      {"unknown path", {"zzz"}, {0, 1, 2, 3, 4, 5, 6}},
      {"hidden to the end", {"f"}, {0, 1, 2, 3, 4, 5}},
      {"two folded", {"a/b", "f"}, {0, 1, 3, 4, 5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visible_rows(rows, c.folded), c.shown);
  }
}

TEST(VisibleRows, FollowsTheGivenDepthsEvenWhenTheyJump) {
  // The daemon's depths are taken as given: a row back at the folded folder's depth ends the
  // hiding, one still deeper does not.
  const std::vector<TreeRow> rows = {folder("a", 2), file("x", 5), file("y", 3), file("z", 2),
                                     file("w", 7)};
  EXPECT_EQ(visible_rows(rows, {"a"}), (std::vector<std::size_t>{0, 3, 4}));
  EXPECT_EQ(visible_rows({}, {"a"}), std::vector<std::size_t>{});
  EXPECT_EQ(visible_rows({}, {}), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace korvo_client::files
