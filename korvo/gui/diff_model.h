// korvo/gui/diff_model.h — the Changes view's state and the pure steps that turn the daemon's
// change list, file diff and line notes into what the page shows: the grouped and filtered file
// list, the file tree per layer, the flattened lines of the loaded file and the display list with
// its note threads. The records are the client library's diff records (korvo_client/diffs.h);
// everything here runs on the UI thread and does no I/O.
//   auto files = diff_model::visible_files(state);
//   auto flat = diff_model::flatten_diff(file_diff, highlighter);
//   auto shown = diff_model::display_rows(flat.rows, /*split=*/true, state.file_notes, {});
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/line_diff.h"
#include "korvo/gui/line_marks.h"
#include "korvo_client/diffs.h"

namespace korvo::gui::markdown {
struct MdBlock;
}  // namespace korvo::gui::markdown

namespace korvo::gui::diff_model {

// The daemon's records and their words, as the client library reads them.
using Layer = korvo_client::diff::DiffLayer;
using LineKind = korvo_client::diff::LineKind;
using NoteKind = korvo_client::diff::NoteKind;
using NoteState = korvo_client::diff::NoteState;
using NoteSide = korvo_client::diff::NoteSide;
using ChangedFile = korvo_client::diff::DiffFile;
using ChangeList = korvo_client::diff::DiffList;
using DiffLine = korvo_client::diff::DiffLine;
using Hunk = korvo_client::diff::DiffHunk;
using FileDiff = korvo_client::diff::FileDiff;
using LineNote = korvo_client::diff::DiffNote;

// The order in which the file list shows its groups.
inline constexpr Layer kGroupOrder[] = {Layer::Conflict, Layer::Staged, Layer::Worktree,
                                        Layer::Untracked};

enum class FileFilter { All, Unviewed, ModifiedSinceReview, WithNotes };
enum class DiffLayout { Auto, Split, Stack };
enum class FileDisplay { List, Tree };

// A file or directory of one layer. The same path in two layers is two keys.
using LayerPath = std::pair<Layer, std::string>;

// Fingerprints of the files marked viewed in this window.
using ViewedSet = std::set<std::string, std::less<>>;

// --- Flattened lines ---------------------------------------------------------------------------

// A syntax colouring run: bytes [start, end) of a row's text, drawn as token kind 0 to 11.
struct HighlightSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint8_t kind = 0;

  friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

// The row kinds in their fixed numbering: the wire line kind plus one.
enum class RowKind : std::uint8_t { HunkHeader = 0, Context = 1, Addition = 2, Deletion = 3 };

// One flattened line of the loaded file: a hunk header (its header text, no numbers) or a line
// with every tab replaced by four spaces.
struct RowLine {
  std::string text{};
  std::vector<HighlightSpan> spans{};  // empty when not highlighted
  std::optional<std::uint32_t> old_line{};
  std::optional<std::uint32_t> new_line{};
  RowKind kind = RowKind::Context;

  friend bool operator==(const RowLine&, const RowLine&) = default;
};

struct FlatDiff {
  std::vector<RowLine> rows{};
  std::vector<std::size_t> hunk_starts{};  // row index of every hunk header, in order
};

// Beyond this many lines in all hunks a diff is shown without syntax colouring.
inline constexpr std::size_t kMaxHighlightedLines = 4000;

// The colouring of one line (tabs already expanded) by the syntax chosen for the file's path.
// An empty function means the path has no known syntax.
using LineHighlighter = std::function<std::vector<HighlightSpan>(std::string_view text)>;

// Every hunk as its header row followed by one row per line. `highlight` colours the lines
// unless the hunks hold more than kMaxHighlightedLines lines in all.
FlatDiff flatten_diff(const FileDiff& diff, const LineHighlighter& highlight);

// --- The file list and tree --------------------------------------------------------------------

// Whether `file` shows in the group of `layer` under the filter and the search text: the layers
// must be equal, the filter must pass it, and every whitespace-separated word of `search`
// (case-insensitively) must occur in the path, or in the old path of a rename.
bool file_matches(const ChangedFile& file, Layer layer, FileFilter filter, std::string_view search,
                  const ViewedSet& viewed);

// Indices of the files that show, group by group in kGroupOrder, the daemon's order inside a
// group.
std::vector<std::size_t> group_files(std::span<const ChangedFile> files, FileFilter filter,
                                     std::string_view search, const ViewedSet& viewed);

// The indices among `indices` whose file lies in `layer`, in the given order.
std::vector<std::size_t> files_of_layer(std::span<const ChangedFile> files,
                                        std::span<const std::size_t> indices, Layer layer);

// A directory row: `path` is the full path without a trailing slash; `name` is what the row
// shows, several names joined by "/" where directories holding only one directory were merged.
struct TreeDirectory {
  std::string path{};
  std::string name{};
  std::uint16_t depth = 0;
  bool expanded = true;

  friend bool operator==(const TreeDirectory&, const TreeDirectory&) = default;
};

struct TreeFile {
  std::size_t file = 0;  // index into the change list's files
  std::uint16_t depth = 0;

  friend bool operator==(const TreeFile&, const TreeFile&) = default;
};

using TreeRow = std::variant<TreeDirectory, TreeFile>;

// The tree rows of one layer group: at each level the subdirectories (by lowercased name) and
// then the files (by lowercased path); only an expanded directory's contents follow it. A
// directory is expanded unless (layer, its path) is in `collapsed`, and always when
// `force_expand` is set (the search text is not blank). Depths past 65535 stay at 65535.
std::vector<TreeRow> build_tree(std::span<const ChangedFile> files,
                                std::span<const std::size_t> indices, Layer layer,
                                const std::set<LayerPath>& collapsed, bool force_expand);

// --- Display rows ------------------------------------------------------------------------------

struct HeaderEntry {
  std::size_t row = 0;
  friend bool operator==(const HeaderEntry&, const HeaderEntry&) = default;
};
struct LineEntry {
  std::size_t row = 0;
  friend bool operator==(const LineEntry&, const LineEntry&) = default;
};
// A split-view line: the old side and the new side; a context row stands on both.
struct PairEntry {
  std::optional<std::size_t> old_row{};
  std::optional<std::size_t> new_row{};
  friend bool operator==(const PairEntry&, const PairEntry&) = default;
};
struct NoteEntry {
  std::size_t note = 0;  // index into the selected file's notes
  friend bool operator==(const NoteEntry&, const NoteEntry&) = default;
};
// Where the note editor stands.
struct EditorEntry {
  friend bool operator==(const EditorEntry&, const EditorEntry&) = default;
};

using DisplayRow = std::variant<HeaderEntry, LineEntry, PairEntry, NoteEntry, EditorEntry>;

struct DisplayList {
  std::vector<DisplayRow> rows{};
  // For every flattened row, the index of the display entry that shows it.
  std::vector<std::size_t> row_to_display{};
};

// The display list of the flattened `rows`. A note goes under the line whose number on the
// note's side is its end line; the editor, when `editor_row` is given, under that row after its
// notes. The split view pairs the deletions and additions between two context or header rows by
// position, each pair followed by the notes of its old row and then of its new row. Notes under
// no shown line come last, and so does an editor whose row is not among `rows`.
DisplayList display_rows(std::span<const RowLine> rows, bool split, std::span<const LineNote> notes,
                         std::optional<std::size_t> editor_row);

// The row indices a pair holds, old side first; a context row standing on both sides once.
std::vector<std::size_t> row_line_pair(const PairEntry& pair);

// For every note whose first line is shown, (note index, row index of that line), in the notes'
// order.
std::vector<std::pair<std::size_t, std::size_t>> note_rows(std::span<const LineNote> notes,
                                                           std::span<const RowLine> rows);

std::vector<LineNote> open_notes(std::span<const LineNote> notes);
std::vector<std::string> open_note_ids(std::span<const LineNote> notes);

// --- The window's state ------------------------------------------------------------------------

// What a diff was (or is being) fetched for: the fingerprint is part of it, so a file whose
// content changed is fetched again.
struct FileKey {
  Layer layer = Layer::Worktree;
  std::string path{};
  std::string fingerprint{};

  friend bool operator==(const FileKey&, const FileKey&) = default;
};

struct LoadedFile {
  FileKey key{};
  FileDiff diff{};
  FlatDiff flat{};
};

struct NoteComposer {
  bool open = false;
  std::optional<std::string> note_id{};  // the note being edited; none for a new note
  std::uint32_t start_line = 0;
  std::uint32_t end_line = 0;
  NoteSide side = NoteSide::New;
  NoteKind kind = NoteKind::Question;
  std::size_t anchor_row = 0;
};

enum class SendScope { ThisNote, FileOpenNotes, AllOpenNotes };

// The send panel while it shows.
struct PendingSend {
  SendScope scope = SendScope::AllOpenNotes;
  std::size_t agent = 0;
  std::optional<std::string> from_note{};  // the thread it was opened from; none when by key
};

// The file a refresh selects once it arrives, set by a command that moves a file between groups:
// `path` among the staged files, or with `unstaged` among the working tree's files, then the
// untracked ones.
struct PendingSelection {
  std::string path{};
  bool unstaged = false;
  friend bool operator==(const PendingSelection&, const PendingSelection&) = default;
};

// The line span of one Markdown block of the preview's text (1-based; `last_line` is the last
// line with the block's content).
struct PreviewBlock {
  std::uint32_t first_line = 1;
  std::uint32_t last_line = 1;
  friend bool operator==(const PreviewBlock&, const PreviewBlock&) = default;
};

// One row of the Markdown review of the preview, in display order: a block, a run of unmarked
// blocks shown as one (`index` is how many), a note (index into the selected file's notes), the
// note editor, or the header over the notes whose lines no block shows.
struct PreviewRow {
  enum class Kind : std::uint8_t { Block, Folded, Note, Editor, HiddenHeader };
  Kind kind = Kind::Block;
  std::size_t index = 0;
  friend bool operator==(const PreviewRow&, const PreviewRow&) = default;
};

// What the review's scrolling list is asked to do at its next layout: hold `items` rows (the
// list keeps its position), bring `scroll_to` into view when set and move by `scroll_by`. The
// page's render applies the request and clears it.
struct PreviewScroll {
  std::size_t items = 0;
  std::optional<std::size_t> scroll_to{};
  float scroll_by = 0;  // pixels, positive towards the end
};

// The selected Markdown file's text and what the review built from it.
struct PreviewText {
  std::string text{};
  bool truncated = false;  // only the start of the file was read
  std::vector<PreviewBlock> blocks{};
  // The parsed blocks the review draws; their lines are `blocks`. Shared with the frames.
  std::shared_ptr<const std::vector<markdown::MdBlock>> parsed{};
  // Built from the diff's hunks once the diff of the same key is loaded.
  std::optional<line_diff::LineChanges> changes{};
  // The blocks' lines, the changed ranges and the deletion points as the marks compare them:
  // made once with `blocks` and `changes`, read by every rows build and every drawn block.
  std::vector<LineSpan> block_spans{};
  std::vector<LineSpan> changed_spans{};
  std::vector<std::uint64_t> deletions{};
  std::vector<PreviewRow> rows{};
  PreviewScroll scroll{};
  std::uint64_t rows_key = 0;  // what the rows were built for
  bool built = false;
  bool force_rebuild = false;
  bool marks = false;  // the changed-line marks are shown
  int reveal = 0;      // frames left that scroll the note editor into view
};

// The Markdown preview of the selected file: its text, or why it could not be read.
struct Preview {
  FileKey key{};
  std::expected<PreviewText, std::string> content{};
};

// What the display list was built for. None: no file diff is loaded; stale: one arrived since.
enum class DisplayCache : std::uint8_t { None, Stale, Built, BuiltWithEditor };
struct DisplayKey {
  DisplayCache state = DisplayCache::None;
  std::size_t editor_row = 0;  // the editor's anchor row, when built with the editor
  std::uint64_t notes_revision = 0;
  bool split = false;
  friend bool operator==(const DisplayKey&, const DisplayKey&) = default;
};

// The header menus of the page; at most one is open.
enum class HeaderMenu { Layout, Filter };

// Whose changes the view holds: none until the first upkeep, then the endpoint (an absent one
// is this computer's session).
using ChangesEndpoint = std::optional<std::optional<std::string>>;

// One window's Changes view. Owned by the window, used on the UI thread only.
struct DiffState {
  ChangesEndpoint endpoint{};
  std::optional<ChangeList> changes{};
  std::optional<std::string> list_error{};  // why the last refresh has no list; the list stays
  std::vector<LineNote> notes{};       // every note, in the daemon's order
  std::vector<LineNote> file_notes{};  // the selected file's, kept by refresh_file_notes
  std::uint64_t notes_revision = 0;    // goes up whenever file_notes is recomputed

  std::optional<LayerPath> selection{};
  std::optional<LoadedFile> loaded{};
  std::optional<FileKey> fetching{};  // the diff in flight, so it is not asked for twice
  std::optional<PendingSelection> pending_selection{};
  std::optional<Preview> preview{};
  std::optional<FileKey> preview_fetching{};  // the Markdown read in flight
  // The loaded file's display list as the body shows it, rebuilt by the page only when its key
  // changes; shared so that a frame's rows keep the list they were drawn from.
  std::shared_ptr<const DisplayList> display_list = std::make_shared<const DisplayList>();
  DisplayKey display_key{};  // what `display_list` was built for
  std::uint64_t display_generation = 0;  // goes up with every build of `display_list`
  bool reset_list_scroll = false;  // the next build starts the rows' list at its top

  std::size_t cursor = 0;  // row index into the loaded file's rows
  float scroll_offset = 0;
  bool scroll_to_cursor = false;
  NoteSide active_side = NoteSide::New;
  bool range_active = false;
  std::size_t range_anchor = 0;

  NoteComposer composer{};
  int editor_reveal = 0;  // frames left that scroll the note editor into view
  std::optional<PendingSend> pending_send{};
  std::optional<std::string> pending_delete{};  // the note whose delete waits for a second press

  FileFilter filter = FileFilter::All;
  std::string search{};
  bool search_focused = false;
  std::optional<HeaderMenu> header_menu{};
  // The menu a press outside it last closed, and when: its own trigger's click that follows
  // must not open it again.
  std::optional<std::pair<HeaderMenu, std::chrono::steady_clock::time_point>> menu_dismissed{};
  FileDisplay display = FileDisplay::List;
  DiffLayout layout = DiffLayout::Auto;

  std::set<LayerPath> collapsed{};  // tree directories whose contents are hidden
  std::optional<LayerPath> focused_folder{};
  std::set<LayerPath> folded{};  // files whose content is hidden under their header
  bool animate_chevron = false;

  bool markdown_preview = false;
  bool full_file = false;
  ViewedSet viewed{};

  std::string status{};  // while a command runs or a range is being chosen; empty otherwise
  std::optional<std::chrono::steady_clock::time_point> last_fetch{};  // none forces a fetch
  bool refresh_pending = false;  // a refresh worker runs
  bool refresh_first = false;    // the next refresh asks the daemon to recompute its diff first
};

// The file indices in the order the file list shows them: the groups one after another in list
// display; in tree display the file rows of the four layer trees, so files under collapsed
// directories are skipped. No change list: none.
std::vector<std::size_t> visible_files(const DiffState& state);

// The selected file's notes (path and layer equal to the selection, the daemon's order; none
// without a selection); bumps notes_revision.
void refresh_file_notes(DiffState& state);

// The first of the selected file's notes whose side and line range hold the cursor's line: a
// line with both numbers matches notes of either side, a line with one number only notes of that
// side. None without a loaded diff, past the last row or on a hunk header.
std::optional<std::size_t> note_at_cursor(const DiffState& state);

// --- The cursor --------------------------------------------------------------------------------
// The cursor is a row of the loaded file; it moves over the display list's entries, skipping
// note threads and the editor. On a pair it stands on the active side's row, else the other's.

// The row `step` entries (negative: up) from `cursor`'s entry, stopping at the list's ends.
// `cursor` itself when it has no entry.
std::size_t move_cursor(const DisplayList& shown, std::size_t cursor, NoteSide side, int step);
// The row of the first (or, with `end`, the last) entry that is a line; none for an empty list.
std::optional<std::size_t> edge_line(const DisplayList& shown, NoteSide side, bool end);
// The cursor after switching to `side`: the pair's row on that side when it has one, else the
// same row. The side changes either way.
struct CursorPlace {
  std::size_t row = 0;
  NoteSide side = NoteSide::New;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};
CursorPlace line_at_cursor(const DisplayList& shown, std::size_t cursor, NoteSide side);

}  // namespace korvo::gui::diff_model
