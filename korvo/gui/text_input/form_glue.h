// korvo/gui/text_input/form_glue.h — how views work their forms of text inputs: reading and
// mirroring a field's text, moving focus between a form's fields with Tab, and submitting or
// cancelling from the keyboard. The chat's contacts panel and the add-machine form implement the
// small interfaces below; the key handlers and submits here decide the behaviour they share.
//   if (mirror_text(query_copy_, query_field_)) cx.notify();
//   bool taken = panel_key(panel, window, press);   // from the panel's key listener
// UI thread only.
#pragma once

#include "korvo/gui/text_input/text_input.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/keystroke.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_ui {
class Window;
}

namespace korvo::gui::text_input {

// A copy of the field's text.
std::string read_field(const korvo_ui::Entity<TextInput>& field);

// Copies the field's text into `stored` when it differs; true when it did (the view then
// notifies and reruns what depends on the text). An unchanged text changes nothing.
bool mirror_text(std::string& stored, const korvo_ui::Entity<TextInput>& field);

// The chat's contacts panel as its forms see it. The panel owns the state and the chat behind it.
class ContactsForm {
 public:
  // The panel's inputs: the address to add, the new contact's name, the new name of the contact
  // being renamed, and the name of a new channel.
  enum Input : std::size_t { kAddress = 0, kName = 1, kRename = 2, kChannel = 3 };

  struct State {
    std::array<korvo_ui::Entity<TextInput>, 4> inputs;
    std::optional<std::string> renaming;  // id of the contact whose rename is pending
    std::optional<std::string> outcome;   // the result of the last add or channel creation
    std::optional<std::string> notice;    // cleared when the add or channel form is submitted
    std::set<std::string> members;        // contacts ticked for a new channel
    korvo_ui::FocusHandle focus;          // the panel's own focus
  };

  virtual ~ContactsForm() = default;
  virtual State& state() = 0;
  // The chat's operations. The optional results are texts to show under the forms.
  virtual std::optional<std::string> submit_tolka_input(const std::string& address,
                                                        const std::string& name) = 0;
  virtual void rename_contact(const std::string& id, const std::string& name) = 0;
  virtual std::optional<std::string> create_channel(const std::string& name,
                                                    const std::vector<std::string>& members) = 0;
  virtual void remove_contact_now(const std::string& id) = 0;
  virtual void remove_contact(const std::string& id) = 0;
  // Redraws the panel.
  virtual void notify() = 0;
};

// Focuses input `index` (0..3) unless it has the focus already; its caret then shows at once.
void focus_input(ContactsForm& panel, korvo_ui::Window& window, std::size_t index);
// Reads inputs 0 and 1, clears the notice and adds the contact; the result replaces `outcome`.
void submit_add(ContactsForm& panel);
// Takes the pending rename, if any, and renames that contact to input 2's text.
void submit_rename(ContactsForm& panel);
// Reads input 3 and creates the channel with the ticked members in order; clears the notice; the
// result replaces `outcome`.
void submit_channel(ContactsForm& panel);
void confirm_remove(ContactsForm& panel, const std::string& id);
void remove(ContactsForm& panel, const std::string& id);

// The panel's keys. Escape leaves the focused input for the panel (cancelling a pending rename
// when it was the rename field) and, with no input focused, is not handled so that it goes on to
// the parent views. Enter submits the focused input's form. Tab and Shift+Tab cycle through
// inputs 0, 1, 3 (2 first while a rename is pending), wrapping; with none focused, Tab focuses
// the first. True when handled; every handled key notifies the panel.
bool panel_key(ContactsForm& panel, korvo_ui::Window& window, const korvo_ui::KeyPress& press);

// The add-machine form as its keys see it.
class MachineForm {
 public:
  virtual ~MachineForm() = default;
  // Focus handles of the form's four fields, in their order, and the form's own.
  virtual std::array<korvo_ui::FocusHandle, 4> field_focus() const = 0;
  virtual korvo_ui::FocusHandle form_focus() const = 0;
  virtual void submit() = 0;
  // Asks the form's window to close.
  virtual void close_window() = 0;
  virtual void notify() = 0;
};

// Escape with no field focused closes the form's window, else moves the focus to the form.
// Enter submits wherever the focus is. Tab and Shift+Tab move through the fields, wrapping; with
// no field focused they do nothing. Every key notifies the form; true for these three keys.
bool machine_form_key(MachineForm& form, korvo_ui::Window& window, const korvo_ui::KeyPress& press);

// A chat line's state as its prefix shows it: 0 first speaker, 1 second speaker still working
// (alert, pending count), 2 a separator, 3 second speaker.
struct PrefixRow {
  int state = 0;
  std::optional<std::string> alert;
  std::size_t count = 0;
  std::optional<std::string> display_name;
};
// The prefix before a chat line: state 0 the first label, 2 "-", 3 the second label, 1 "!!" with
// an alert, "*" with a count of 0, else the second label. A label gives way to the row's display
// name and is followed by ":". Another state gives "".
std::string row_prefix(const PrefixRow& row, std::string_view first_label,
                       std::string_view second_label);

// An entry of a list the chat keeps: where it stands and what it is.
struct ListEntry {
  std::int64_t position = 0;
  std::string id;
};
// How many entries from `from` on have, in `now`, the id and (plus `offset`) the position of the
// entry at the same index of `old`: the run of rows the chat list can keep.
std::size_t unchanged_run(const std::vector<ListEntry>& old, const std::vector<ListEntry>& now,
                          std::size_t from, std::int64_t offset);

// The length of the run of k from 0 below `n` for which `same(k)` holds.
template <class Same>
std::size_t leading_run(std::size_t n, Same same) {
  std::size_t k = 0;
  while (k < n && same(k)) ++k;
  return k;
}

// The same over rows keyed by their head line's index (`line`) and a 64-bit `key`: how many
// leading rows of `old` come back in `now` from `now_from` on with the same key and their line
// index moved by `shift` (the lines prepended above them).
template <class Row>
  requires requires(const Row& r) {
    { r.line } -> std::convertible_to<std::size_t>;
    { r.key } -> std::convertible_to<std::uint64_t>;
  }
std::size_t unchanged_run(std::span<const Row> old, std::span<const Row> now, std::size_t now_from,
                          std::int64_t shift) {
  if (now_from > now.size()) return 0;
  const std::size_t n = std::min(old.size(), now.size() - now_from);
  return leading_run(n, [&](std::size_t k) {
    const Row& was = old[k];
    const Row& is = now[now_from + k];
    return was.key == is.key &&
           static_cast<std::int64_t>(was.line) + shift == static_cast<std::int64_t>(is.line);
  });
}

// A back history of places with the current one.
template <class Place>
struct NavHistory {
  std::vector<Place> back;
  std::optional<Place> current;
};
// Drops every back entry and forgets the current one.
template <class Place>
void clear_history(NavHistory<Place>& history) {
  history.back.clear();
  history.current.reset();
}

}  // namespace korvo::gui::text_input
