// korvo/gui/diff_model.cpp — grouping, and the files and notes the view shows; the layer trees
// are in diff_tree.cpp, the loaded file's rows, display list and cursor in diff_display.cpp.
#include "korvo/gui/diff_model.h"

#include <algorithm>

#include "korvo_client/unicode.h"

namespace korvo::gui::diff_model {
namespace {

// Paths and search words are compared in lower case, by the full Unicode mapping.
std::string lowercase(std::string_view text) { return korvo_client::unicode::to_lower(text); }

// Compares ASCII characters only, so the bytes of a multi-byte UTF-8 character are never taken for
// a space and do not split a word.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Splits on runs of whitespace: "  Foo bar " gives "foo" and "bar", and a blank search gives no
// words.
std::vector<std::string> search_words(std::string_view search) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < search.size()) {
    while (i < search.size() && is_space(search[i])) ++i;
    std::size_t start = i;
    while (i < search.size() && !is_space(search[i])) ++i;
    // After trailing spaces both loops stop at the end with `start` equal to `i`; the test keeps
    // an empty word out.
    if (i > start) words.push_back(lowercase(search.substr(start, i - start)));
  }
  return words;
}

bool is_blank(std::string_view text) { return std::all_of(text.begin(), text.end(), is_space); }

}  // namespace

// Layer, filter and search must all pass. Each search word has to occur somewhere in the path or
// the old path, in any order, so for a renamed file one word may match the new path and another
// the old.
bool file_matches(const ChangedFile& file, Layer layer, FileFilter filter, std::string_view search,
                  const ViewedSet& viewed) {
  if (file.layer != layer) return false;
  switch (filter) {
    case FileFilter::All:
      break;
    case FileFilter::Unviewed:
      // Viewed counts from either source: the flag that came with the file, or a mark in the
      // view's own set under its fingerprint.
      if (file.viewed || viewed.contains(file.fingerprint)) return false;
      break;
    case FileFilter::ModifiedSinceReview:
      if (!file.modified_since_review) return false;
      break;
    case FileFilter::WithNotes:
      if (file.notes == 0) return false;
      break;
  }
  const auto words = search_words(search);
  if (words.empty()) return true;
  const std::string path = lowercase(file.path);
  const std::string old_path = file.old_path != file.path ? lowercase(file.old_path) : "";
  for (const std::string& word : words) {
    bool found = path.find(word) != std::string::npos ||
                 (!old_path.empty() && old_path.find(word) != std::string::npos);
    if (!found) return false;
  }
  return true;
}

// The outer loop runs over layers, so the result is grouped in kGroupOrder with list order kept
// inside each group. It holds indices into `files`, which go stale once that list is replaced.
std::vector<std::size_t> group_files(std::span<const ChangedFile> files, FileFilter filter,
                                     std::string_view search, const ViewedSet& viewed) {
  std::vector<std::size_t> out;
  for (Layer layer : kGroupOrder) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (file_matches(files[i], layer, filter, search, viewed)) out.push_back(i);
    }
  }
  return out;
}

std::vector<std::size_t> files_of_layer(std::span<const ChangedFile> files,
                                        std::span<const std::size_t> indices, Layer layer) {
  std::vector<std::size_t> out;
  for (std::size_t i : indices) {
    // An index past the end of `files` is skipped instead of read.
    if (i < files.size() && files[i].layer == layer) out.push_back(i);
  }
  return out;
}

// Gives the files in the order the view shows them. The tree display needs a second pass, because
// its order and its collapsed folders come from build_tree().
std::vector<std::size_t> visible_files(const DiffState& state) {
  if (!state.changes) return {};
  const auto& files = state.changes->files;
  auto grouped = group_files(files, state.filter, state.search, state.viewed);
  if (state.display == FileDisplay::List) return grouped;
  // A search with actual words overrides the collapsed folders, so that matches inside them are
  // not hidden.
  const bool force_expand = !is_blank(state.search);
  std::vector<std::size_t> out;
  for (Layer layer : kGroupOrder) {
    auto of_layer = files_of_layer(files, grouped, layer);
    for (const TreeRow& row : build_tree(files, of_layer, layer, state.collapsed, force_expand)) {
      // Folder rows are dropped; only file rows carry an index.
      if (const auto* file = std::get_if<TreeFile>(&row)) out.push_back(file->file);
    }
  }
  return out;
}

// Call after the selection or the notes change. The list is cleared first, so it ends up empty
// when nothing is selected, and the revision goes up even if the result is the same.
void refresh_file_notes(DiffState& state) {
  state.file_notes.clear();
  if (state.selection) {
    for (const LineNote& note : state.notes) {
      if (note.layer == state.selection->first && note.path == state.selection->second) {
        state.file_notes.push_back(note);
      }
    }
  }
  ++state.notes_revision;
}

// Returns an index into `file_notes`, not `notes`; where ranges overlap, the first note wins.
std::optional<std::size_t> note_at_cursor(const DiffState& state) {
  if (!state.loaded) return std::nullopt;
  const auto& rows = state.loaded->flat.rows;
  if (state.cursor >= rows.size()) return std::nullopt;
  const RowLine& row = rows[state.cursor];
  for (std::size_t n = 0; n < state.file_notes.size(); ++n) {
    const LineNote& note = state.file_notes[n];
    const auto& number = note.side == NoteSide::Old ? row.old_line : row.new_line;
    if (number && note.start_line <= *number && *number <= note.end_line) return n;
  }
  return std::nullopt;
}

}  // namespace korvo::gui::diff_model
