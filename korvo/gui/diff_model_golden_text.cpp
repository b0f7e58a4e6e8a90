// korvo/gui/diff_model_golden_text.cpp — the diff model written out as text for the golden file
// test (diff_model_golden_text.h).
#include "korvo/gui/diff_model_golden_text.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/diffs.h"

namespace korvo::gui::diff_model::testing {
namespace {

namespace diff = korvo_client::diff;

std::string optional_number(const std::optional<std::uint32_t>& n) {
  return n ? std::to_string(*n) : "-";
}

// Each value brings its own leading space, so callers put the label directly in front, and an
// empty list leaves the bare label.
std::string join(const std::vector<std::size_t>& values) {
  std::string out;
  for (std::size_t v : values) out += fmt::format(" {}", v);
  return out;
}

const char* row_kind_name(RowKind kind) {
  switch (kind) {
    case RowKind::HunkHeader:
      return "header";
    case RowKind::Context:
      return "context";
    case RowKind::Addition:
      return "addition";
    case RowKind::Deletion:
      return "deletion";
  }
  // Reached only when `kind` holds a value outside the four enumerators.
  return "?";
}

std::string render_display(const DisplayList& list, const char* title) {
  std::string out = fmt::format("{}\n", title);
  // A variant holds one alternative at a time, so one test below fires per entry. An alternative
  // added to DisplayRow without a test here would vanish from the text silently.
  for (const DisplayRow& row : list.rows) {
    if (auto* h = std::get_if<HeaderEntry>(&row)) out += fmt::format("  header {}\n", h->row);
    if (auto* l = std::get_if<LineEntry>(&row)) out += fmt::format("  line {}\n", l->row);
    if (auto* p = std::get_if<PairEntry>(&row)) {
      auto side = [](const std::optional<std::size_t>& r) {
        return r ? std::to_string(*r) : std::string("-");
      };
      out += fmt::format("  pair {} {}\n", side(p->old_row), side(p->new_row));
    }
    if (auto* n = std::get_if<NoteEntry>(&row)) out += fmt::format("  note {}\n", n->note);
    if (std::holds_alternative<EditorEntry>(row)) out += "  editor\n";
  }
  // Position r in the map line is flattened row r; the value is the index of its entry above.
  out += fmt::format("{} map{}\n", title, join(list.row_to_display));
  return out;
}

}  // namespace

// `changes` and `loaded` are dereferenced unchecked, so both must be set, and refresh_file_notes
// must have run because `file_notes` is read as it stands.
std::string render_model(const DiffState& state) {
  const auto& files = state.changes->files;
  std::string out = fmt::format("files {}\n", files.size());
  out +=
      fmt::format("list{}\n", join(group_files(files, state.filter, state.search, state.viewed)));
  auto grouped = group_files(files, state.filter, state.search, state.viewed);
  for (Layer layer : kGroupOrder) {
    out += fmt::format("tree {}\n", diff::layer_wire_name(layer));
    auto of_layer = files_of_layer(files, grouped, layer);
    // With `force_expand` false the tree obeys `state.collapsed` whatever `state.search` holds.
    for (const TreeRow& row : build_tree(files, of_layer, layer, state.collapsed, false)) {
      if (auto* d = std::get_if<TreeDirectory>(&row)) {
        out += fmt::format("  dir {} name {} depth {} {}\n", d->path, d->name, d->depth,
                           d->expanded ? "expanded" : "collapsed");
      } else {
        // `f.file` indexes the whole change list, not `of_layer`.
        const auto& f = std::get<TreeFile>(row);
        out += fmt::format("  file {} {} depth {}\n", f.file, files[f.file].path, f.depth);
      }
    }
  }
  // visible_files picks its order from the display mode, so a copy is switched to Tree. Files
  // under collapsed directories drop out, which can make this line shorter than "list".
  DiffState tree_state = state;
  tree_state.display = FileDisplay::Tree;
  out += fmt::format("visible tree{}\n", join(visible_files(tree_state)));

  const auto& flat = state.loaded->flat;
  out += "rows\n";
  for (std::size_t r = 0; r < flat.rows.size(); ++r) {
    const RowLine& row = flat.rows[r];
    if (row.kind == RowKind::HunkHeader) {
      out += fmt::format("  {} header \"{}\"\n", r, row.text);
    } else {
      out += fmt::format("  {} {} {} {} \"{}\"\n", r, row_kind_name(row.kind),
                         optional_number(row.old_line), optional_number(row.new_line), row.text);
    }
  }
  out += fmt::format("hunk starts{}\n", join(flat.hunk_starts));
  // This label ends without a newline; the next one starts with it, so these sections depend on
  // their order.
  out += "file notes";
  for (const LineNote& note : state.file_notes) out += " " + note.id;
  out += "\nopen notes";
  for (const std::string& id : open_note_ids(state.file_notes)) out += " " + id;
  out += "\nnote rows";
  for (auto [note, row] : note_rows(state.file_notes, flat.rows)) {
    out += fmt::format(" {}:{}", note, row);
  }
  out += "\n";
  // No editor row is passed, so neither list gets an editor entry.
  out += render_display(display_rows(flat.rows, true, state.file_notes, std::nullopt), "split");
  out += render_display(display_rows(flat.rows, false, state.file_notes, std::nullopt), "unified");
  return out;
}

}  // namespace korvo::gui::diff_model::testing
