// korvo/gui/text_input/picker_query.h — the query state that the command palette and the
// quick-open picker keep beside their input field, and the visible result lists computed from
// it: at most 40 palette rows and at most 50 quick-open files. The scorers are the palette's;
// they are passed in.
//   open_with_mode(palette, 1);
//   auto rows = palette_matches(palette, commands.size(), score_command);
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/text_input/shared_text.h"

namespace korvo::gui::text_input {

inline constexpr std::size_t kPaletteRowLimit = 40;
inline constexpr std::size_t kQuickOpenRowLimit = 50;
inline constexpr std::size_t kRecentFileLimit = 20;

struct PickerQuery {
  std::string last_query;  // the query as `sync_query` last saw it
  std::shared_ptr<SharedText> query = std::make_shared<SharedText>();
  std::size_t selected = 0;  // the highlighted row
  bool open = false;
  std::uint8_t mode = 0;  // which of the palette's lists is shown, 0 to 2
};

// A score for a candidate, higher is better; none when the candidate does not match.
using Score = std::optional<std::int64_t>;
// The palette's matcher: scores candidate `index` against the query.
using CandidateScorer = std::function<Score(std::string_view query, std::size_t index)>;
// The quick-open scorer: scores a workspace-relative file path (and its index) against the query.
using FileScorer =
    std::function<Score(std::string_view query, std::string_view path, std::size_t index)>;

// Shows the picker with list `mode` (clamped to 0..2) and an empty query, first row highlighted.
void open_with_mode(PickerQuery& picker, std::uint8_t mode);
// Hides the picker and empties its query.
void close(PickerQuery& picker);
// The palette's matcher for one query: each character of the query and of a label is taken by
// its full lower-case mapping (one character may give several), and the query's characters are
// found in the label in order. A match scores 4 at the label's start or after a space, "-", ".",
// "/" or "_", else 1; directly after the previous match, 8 and 5 instead. An empty query
// matches everything with 0. Spaces in the query are characters like any other.
class PaletteMatcher {
 public:
  explicit PaletteMatcher(std::string_view query);
  Score score(std::string_view label) const;

 private:
  std::u32string query_;
  mutable std::u32string label_;  // reused between labels
};

// Indices of the accepted candidates among `count`, best first, equal scores in list order;
// at most kPaletteRowLimit.
std::vector<std::size_t> palette_matches(const PickerQuery& picker, std::size_t count,
                                         const CandidateScorer& score);
// Takes a changed query into `last_query` and highlights the first row again (quick open's rule;
// the palette keeps its highlight while the query changes).
void sync_query(PickerQuery& picker);

// What a quick-open scan lists: a machine's folder (no machine: this computer's).
struct QuickOpenScanKey {
  std::optional<std::string> machine;
  std::string root;
  friend bool operator==(const QuickOpenScanKey&, const QuickOpenScanKey&) = default;
};

// A scan's file list: workspace-relative paths sorted by path, and the listing's version.
struct QuickOpenFiles {
  std::vector<std::string> paths;
  std::uint64_t version = 0;
  bool truncated = false;  // the scan kept only the first files it found
};

// A finished scan: the key it was made for (none: no workspace) and its files or error text.
struct QuickOpenScan {
  std::optional<QuickOpenScanKey> key;
  std::expected<QuickOpenFiles, std::string> result;
};

struct QuickOpenList {
  PickerQuery picker;
  std::vector<std::size_t> results;  // indices into `files`, best first
  std::size_t shown = 0;             // min(results, kQuickOpenRowLimit)
  std::vector<std::string> recent;   // full paths, in the picker's order
  struct ComputedFor {
    std::string query;
    std::uint64_t listing_version = 0;
  };
  std::optional<ComputedFor> computed_for;
  // Workspace-relative paths sorted by path; none while the listing is not loaded.
  std::optional<std::vector<std::string>> files;
  bool truncated = false;  // of `files`
  std::uint64_t listing_version = 0;
  // The scans: one is running; every answer counts one more; what the shown list (or failure)
  // was scanned for; the error of a scan that failed while no list was shown.
  bool scanning = false;
  std::uint64_t generation = 0;
  std::optional<QuickOpenScanKey> scan_key;
  std::optional<std::string> failed;
};

// Takes a scan's answer. Every answer ends the scan and counts a generation. A file list
// replaces what was shown, with its key. An error while a list is shown keeps that list and its
// key and is logged as a warning "quick open: {error}"; with no list shown it is shown instead.
void apply_scan(QuickOpenList& list, QuickOpenScan answer);

// A document the Files tab opened: `path` goes first in `recent` (once, at most 20 kept), and the
// rows are computed again.
void remember_recent(QuickOpenList& list, std::string path);

// Recomputes `results` when the query or the listing changed since the last time. An empty
// query lists the recent files that lie inside `root` first, then the rest in listing order.
void refresh_quick_open(QuickOpenList& list, const std::optional<std::string>& root,
                        const FileScorer& score);

}  // namespace korvo::gui::text_input
