// korvo/gui/diff/preview.h — the Changes view's Markdown preview of the selected file: which
// files have one, taking in the text a worker read, marking the changed lines once the file's
// diff of the same version is loaded, and keeping the review's rows current frame by frame. Pure
// steps on the view's state, UI thread.
//   if (diff::preview_applies(state, file)) ...read the file on a worker...
//   bool again = diff::sync_preview_rows(state, key, state.file_notes, state.composer, build);
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

using diff_model::DiffState;

// Whether `file` can be previewed: a Markdown path (md, mkd, mdx, mdown, markdown) that is not
// binary and whose status is not exactly "D".
bool previewable(const diff_model::ChangedFile& file);

// Whether a path the daemon listed stays inside the repository when joined to its root: not
// empty, not absolute, no ".." component. The daemon's list is outside input; a path that leaves
// the repository is not read.
bool inside_repository(std::string_view path);
// What the preview shows for a path that is not.
inline constexpr char kOutsideRepository[] = "This file lies outside the repository";

// The selected file when the preview is switched on and it can be previewed; else null.
const diff_model::ChangedFile* preview_file(const DiffState& state);

// A read's answer for `key`: kept only while `key` is still the selected file's (its listed
// fingerprint included); clears the read's in-flight mark either way. The text is parsed into
// its Markdown blocks here, once: the review draws those. True when it was kept.
bool apply_preview(DiffState& state, const diff_model::FileKey& key,
                   std::expected<std::string, std::string> text, bool truncated);

// Builds the preview's changed lines from the loaded diff once both are of the same key and the
// preview has none yet (with the spans the marks compare), and asks for its rows to be rebuilt.
// True when it built them.
bool ensure_changed_lines(DiffState& state);

// The review's "shown" flags with only changes wanted: a block is shown when it carries any of
// the four marks of line_range_has_mark (changed, deleted above, inside or, for the last block,
// below); with no changed lines loaded yet none is.
std::vector<bool> shown_blocks(const diff_model::PreviewText& text);

// The Markdown review's row builder: the blocks, the selected file's notes, the composer and the
// "shown" flags (none: every block shown) give the rows in display order.
using PreviewRowBuilder = std::function<std::vector<diff_model::PreviewRow>(
    std::span<const diff_model::PreviewBlock> blocks, std::span<const diff_model::LineNote> notes,
    const diff_model::NoteComposer& composer, const std::optional<std::vector<bool>>& shown)>;

// Called on every frame while a loaded preview shows. Rebuilds the rows when they were never
// built, when `key` differs from the key they were built for, or when a rebuild was forced; the
// list is sent to its top on the first build for a text and keeps its place afterwards. Then,
// while the reveal counter is above zero, lowers it and scrolls the first editor row into view.
// True when the page should draw another frame (the counter was 2 or more).
bool sync_preview_rows(DiffState& state, std::uint64_t key,
                       std::span<const diff_model::LineNote> notes,
                       const diff_model::NoteComposer& composer, const PreviewRowBuilder& build);

}  // namespace korvo::gui::diff
