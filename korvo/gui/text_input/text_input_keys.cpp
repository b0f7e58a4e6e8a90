// korvo/gui/text_input/text_input_keys.cpp — reading a Linux press as the table's key, and the
// table itself (TextInput::handle_key): read-only refusals, the editing chords, caret motion,
// deletion and Enter.
#include "korvo/gui/text_input/text_input_keys.h"

#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/text_input/text_input.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui::text_input {
namespace {

// Reads a press in the table's terms and acts on it in stages. table_key folds the Linux modifiers
// and renames some keys; handle_key then swallows edits in a read-only field, runs the Command
// chords, declines what is left with Control, and last handles plain and Alt keys. A branch that
// runs to the end of its chain calls `changed`, while one that returns early settles the repaint
// itself. A false result leaves the press to the host.
bool is_one_of(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

TableKey table_key(const korvo_ui::KeyPress& press) {
  const korvo_ui::Modifiers& m = press.modifiers;
  TableKey t{press.key, false, false, m.alt, m.shift};
  const std::string& k = press.key;
  // Super outranks Ctrl: `command` stays false even with both held, so Super+Ctrl+A does not
  // select all.
  if (m.super_key) {
    t.control = true;
    return t;
  }
  if (k == "left" || k == "right") {
    t.alt = m.control || m.alt;
  } else if (k == "home" || k == "end") {
    if (m.control) {
      t.command = true;
      // Renaming the key lets Ctrl+Home share the text-edge branch of handle_key; Shift is kept,
      // so Ctrl+Shift+End extends to the text's end.
      t.key = k == "home" ? "up" : "down";
    }
  } else if (k == "backspace" || k == "delete") {
    if (m.control && m.shift) {
      t.command = true;
      t.alt = false;
    } else {
      t.alt = m.control || m.alt;
    }
  } else if (is_one_of(k, {"up", "down", "pageup", "pagedown", "enter", "tab", "escape"})) {
    t.control = m.control;
  } else {
    t.command = m.control;
  }
  return t;
}

bool TextInput::handle_key(const korvo_ui::KeyPress& press, korvo_ui::Context& cx) {
  const korvo_ui::Instant now = cx.app().now();
  // Stamped for every Ctrl press, taken or not: the text that a shortcut's key may still send
  // through the platform's text entry right after it must not land in the field.
  if (press.modifiers.control) last_shortcut_at = now;
  const TableKey t = table_key(press);
  const std::string& key = t.key;
  SharedText& st = *shared_text;
  const bool extend = t.shift;

  // Returning true without a change keeps Tab or Enter from acting in the host. This stands before
  // the modifier checks, so Ctrl+Shift+Backspace is swallowed too.
  if (read_only) {
    if ((t.command && is_one_of(key, {"v", "x", "z"})) ||
        is_one_of(key, {"tab", "enter", "delete", "del", "backspace"})) {
      return true;
    }
  }

  if (t.command) {
    if (key == "a") {
      st.set_selection(0, st.text().size());
    } else if (key == "c") {
      return copy_selection();
    } else if (key == "v") {
      paste(cx);
      return true;
    } else if (key == "x") {
      return cut_selection(cx);
    } else if (key == "z") {
      // Only a step really taken repaints, but the chord counts as handled even with an empty
      // history.
      if (t.shift ? st.redo() : st.undo()) changed(cx);
      return true;
    } else if (key == "up" || key == "down") {
      st.move_text_edge(key == "up", extend);
    } else if (key == "left" || key == "right") {
      st.move_line_edge(key == "left", extend);
    } else if (key == "delete" || key == "del") {
      if (!multi_line) return false;
      auto [lo, hi] = st.selection_range();
      if (lo == hi) {
        // Without a selection the range ends before the line break: in "one two\nsix" with the
        // caret at 4 it is [4, 7). At a line's end it is empty and nothing is deleted.
        std::size_t nl = st.text().find('\n', lo);
        hi = nl == std::string::npos ? st.text().size() : nl;
      }
      if (lo < hi) st.replace_range(lo, hi, "", multi_line, now);
    } else if (key == "backspace") {
      auto [lo, hi] = st.selection_range();
      if (lo == hi) lo = st.word_start_before(hi);
      if (lo < hi) st.replace_range(lo, hi, "", multi_line, now);
    } else {
      return false;
    }
    changed(cx);
    return true;
  }

  if (t.control) return false;

  if (key == "left" || key == "right") {
    if (t.alt) {
      st.move_word(key == "right", extend);
    } else {
      st.move_horizontal(key == "right", extend);
    }
  } else if (key == "up" || key == "down") {
    if (!multi_line || (t.alt && code_mode && !read_only)) return false;
    st.move_vertical(key == "down", extend);
  } else if (key == "home" || key == "end") {
    st.move_line_edge(key == "home", extend);
  } else if (key == "pageup" || key == "pagedown") {
    if (!multi_line) return false;
    // One line of overlap, so the line the caret left stays in sight.
    int lines =
        line_height > 0 ? static_cast<int>(std::floor(visible_height / line_height)) - 1 : 1;
    // With 3.5 lines visible, floor gives 3 and the caret moves 2; with 1.9 the count is 0 and max
    // raises it to 1.
    for (int i = 0; i < std::max(lines, 1); ++i) st.move_vertical(key == "pagedown", extend);
  } else if (key == "delete" || key == "del") {
    auto [lo, hi] = st.delete_forward_range(t.alt);
    if (lo < hi) st.replace_range(lo, hi, "", multi_line, now);
  } else if (key == "backspace") {
    auto [lo, hi] = st.delete_backward_range(t.alt);
    // A selection or a word deletion keeps its own range; only a bare caret between a pair widens
    // it to both brackets.
    if (code_mode && !t.alt && st.anchor() == st.head()) {
      if (auto pair = pair_around_caret(st.text(), st.head())) std::tie(lo, hi) = *pair;
    }
    if (lo < hi) st.replace_range(lo, hi, "", multi_line, now);
  } else if (key == "enter") {
    // Declining here is what lets the view submit on Enter; with `submit_on_enter`, Shift is
    // needed to break the line.
    if (!multi_line || (submit_on_enter && !t.shift)) return false;
    if (code_mode) {
      const bool markdown = path && highlight::is_markdown_path(*path);
      st.apply_edit(smart_enter(st.text(), st.anchor(), st.head(), markdown), now);
    } else {
      auto [lo, hi] = st.selection_range();
      st.replace_range(lo, hi, "\n", /*multi_line=*/true, now);
    }
  } else {
    return false;
  }
  // Reached also when a deletion found an empty range, so Backspace at the text's start is still
  // taken and clears the mark.
  changed(cx);
  return true;
}

}  // namespace korvo::gui::text_input
