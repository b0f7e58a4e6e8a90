// korvo/gui/git_output_fuzzer.cpp — libFuzzer target for what git reports of a repository as the
// Changes, History and Files views read it: a `git show` of a commit (the History tab's detail),
// and the daemon's git results (diff.get, diff.list, git.log, git.status, files.tree), each
// through its reader and then the view's own model. A repository is anyone's to fill: paths may
// hold newlines, quotes and bytes that are not UTF-8, and a hunk may be as long as a file. The
// first byte picks the reader (and, for `git show`, whether the output came cut); any bytes must
// give a record, never a crash, and the records must keep their bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "korvo/gui/diff_model.h"
#include "korvo/gui/history/history_state.h"
#include "korvo_client/commit.h"
#include "korvo_client/diffs.h"
#include "korvo_client/files_tree.h"
#include "korvo_client/git_status.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace {

namespace commit = korvo_client::commit;
namespace diff = korvo_client::diff;
namespace diff_model = korvo::gui::diff_model;
namespace git_status = korvo_client::git_status;
namespace history = korvo::gui::history;
using korvo_client::Json;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); ++n) {
    at += korvo_client::unicode::decode_at(text, at).length;
  }
  return n;
}

// A line kept within `limit` characters, the "…" that marks a cut one aside.
bool within(std::string_view text, std::size_t limit) {
  if (text.ends_with("\u2026")) text.remove_suffix(3);
  return characters(text) <= limit;
}

void read_show(std::string_view output, bool cut) {
  const commit::CommitView view = commit::parse_show_output(output, cut);
  if (cut) require(view.truncated);
  std::size_t lines = 0;
  for (const auto& file : view.files) {
    for (const auto& hunk : file.hunks) {
      for (const auto& line : hunk.lines) require(within(line.text, commit::kLineTextLimit));
      lines += hunk.lines.size();
    }
  }
  require(lines <= commit::kLineBudget);
  history::HistoryState state;
  state.selected = view.hash;
  require(history::apply_commit_detail(state, view.hash, view));
}

void read_file_diff(const Json& result) {
  const auto read = diff::read_file_diff(result);
  if (!read) return;
  std::size_t text = 0;
  for (const auto& hunk : read->hunks) {
    require(within(hunk.header, diff::kPatchLineLimit));
    for (const auto& line : hunk.lines) {
      require(within(line.text, diff::kPatchLineLimit));
      text += line.text.size();
    }
  }
  require(text <= diff::kPatchTextLimit);
  const auto highlight = [](std::string_view line) {
    return std::vector<diff_model::HighlightSpan>{{0, line.size() / 2, 1}};
  };
  const diff_model::FlatDiff flat = diff_model::flatten_diff(*read, highlight);
  for (const bool split : {false, true}) {
    const auto shown = diff_model::display_rows(flat.rows, split, {}, std::nullopt);
    require(shown.row_to_display.size() == flat.rows.size());
    for (const std::size_t entry : shown.row_to_display) require(entry < shown.rows.size());
  }
}

void read_diff_list(const Json& result) {
  const diff::DiffList list = diff::read_diff_list(result);
  const diff_model::ViewedSet viewed;
  const std::set<diff_model::LayerPath> collapsed;
  for (const auto filter : {diff_model::FileFilter::All, diff_model::FileFilter::WithNotes}) {
    const auto shown = diff_model::group_files(list.files, filter, "a", viewed);
    for (const auto layer : diff_model::kGroupOrder) {
      const auto of_layer = diff_model::files_of_layer(list.files, shown, layer);
      for (const auto& row : diff_model::build_tree(list.files, of_layer, layer, collapsed, false)) {
        if (const auto* file = std::get_if<diff_model::TreeFile>(&row)) {
          require(file->file < list.files.size());
        }
      }
    }
  }
  (void)korvo_client::files::FileChanges::from_snapshot(list);
}

void read_git_log(const Json& result) {
  const auto commits = git_status::read_git_log(result);
  for (const auto& c : commits) (void)git_status::parse_refs(c.sha + c.subject);
  history::CommitList list;
  list.commits = commits;
  history::HistoryState state;
  (void)history::apply_commit_list(state, list);
  require(!history::apply_commit_list(state, list));
}

void read_git_status(const Json& result) {
  if (const auto status = git_status::read_git_status(result)) {
    require(!status->upstream || !status->upstream->empty());
  }
}

void read_files_tree(const Json& result) {
  const auto tree = korvo_client::files::read_files_tree(result);
  if (!tree) return;
  std::unordered_set<std::string> folded;
  for (std::size_t i = 0; i < tree->rows.size(); i += 2) {
    if (tree->rows[i].dir) folded.insert(tree->rows[i].path);
  }
  std::size_t last = 0;
  bool first = true;
  for (const std::size_t row : korvo_client::files::visible_rows(tree->rows, folded)) {
    require(row < tree->rows.size() && (first || row > last));
    last = row;
    first = false;
  }
}

using ResultReader = void (*)(const Json&);
constexpr std::array<ResultReader, 5> kResultReaders = {
    read_file_diff, read_diff_list, read_git_log, read_git_status, read_files_tree,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t pick = data[0] % (kResultReaders.size() + 2);
  if (pick < 2) {
    read_show(text, pick == 1);
    return 0;
  }
  auto result = korvo_client::parse_json(text);
  if (result) kResultReaders[pick - 2](*result);
  return 0;
}
