// korvo/gui/text_input/form_glue.cpp — field reads, mirrors, the contacts panel's and the machine
// form's keys and submits, and the chat's small list helpers.
#include "korvo/gui/text_input/form_glue.h"

#include "korvo_ui/window.h"

#include <algorithm>

namespace korvo::gui::text_input {
namespace {

// The index of the focused one of `handles`, if any.
template <std::size_t N>
std::optional<std::size_t> focused_of(const std::array<korvo_ui::FocusHandle, N>& handles,
                                      const korvo_ui::Window& window) {
  // The lowest focused index wins. The result indexes the array passed in, so its order gives the
  // number its meaning.
  for (std::size_t i = 0; i < N; ++i)
    if (handles[i].is_focused(window)) return i;
  return std::nullopt;
}

// The order must match ContactsForm::Input, because panel_key compares the index found here with
// kAddress, kRename and the rest.
std::array<korvo_ui::FocusHandle, 4> input_focus(ContactsForm::State& s) {
  return {s.inputs[0]->focus, s.inputs[1]->focus, s.inputs[2]->focus, s.inputs[3]->focus};
}

// The step after (or before) `at` in `order`, wrapping; the first when `at` is not in it.
std::size_t cycle(const std::vector<std::size_t>& order, std::optional<std::size_t> at,
                  bool backwards) {
  // Precondition: `order` is not empty, since the fallback below reads its front. A focused input
  // that is missing from `order`, such as 2 with no rename pending, also goes to the first, in
  // either direction.
  auto it = at ? std::find(order.begin(), order.end(), *at) : order.end();
  if (it == order.end()) return order.front();
  std::size_t i = static_cast<std::size_t>(it - order.begin());
  std::size_t n = order.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n = 3 and
  // i = 0, backwards gives (0 + 3 - 1) % 3 = 2.
  return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

// The fallback is used only when there is no display name; one that is present but empty gives
// just ":".
std::string label(const std::optional<std::string>& display_name, std::string_view fallback) {
  std::string out = display_name ? *display_name : std::string(fallback);
  out += ':';
  return out;
}

}  // namespace

std::string read_field(const korvo_ui::Entity<TextInput>& field) {
  return field->shared_text->text();
}

bool mirror_text(std::string& stored, const korvo_ui::Entity<TextInput>& field) {
  // Bound by reference, so an unchanged text costs a comparison and no copy.
  const std::string& now = field->shared_text->text();
  if (now == stored) return false;
  stored = now;
  return true;
}

void focus_input(ContactsForm& panel, korvo_ui::Window& window, std::size_t index) {
  auto& s = panel.state();
  if (index >= s.inputs.size()) return;
  const korvo_ui::FocusHandle& h = s.inputs[index]->focus;
  if (h.is_focused(window)) return;
  h.focus(window);
}

void submit_add(ContactsForm& panel) {
  auto& s = panel.state();
  std::string address = read_field(s.inputs[ContactsForm::kAddress]);
  std::string name = read_field(s.inputs[ContactsForm::kName]);
  // Cleared before the call, so a notice that the operation itself sets is not wiped afterwards.
  s.notice.reset();
  s.outcome = panel.submit_tolka_input(address, name);
}

void submit_rename(ContactsForm& panel) {
  auto& s = panel.state();
  // The pending id is taken out before the rename runs, so the panel is already out of rename mode
  // during the call and a second Enter finds nothing to do.
  std::optional<std::string> id = std::exchange(s.renaming, std::nullopt);
  if (!id) return;
  panel.rename_contact(*id, read_field(s.inputs[ContactsForm::kRename]));
}

void submit_channel(ContactsForm& panel) {
  auto& s = panel.state();
  std::string name = read_field(s.inputs[ContactsForm::kChannel]);
  // The set iterates in ascending order without duplicates, so the members do not follow the order
  // in which they were ticked.
  std::vector<std::string> members(s.members.begin(), s.members.end());
  s.notice.reset();
  s.outcome = panel.create_channel(name, members);
}

void confirm_remove(ContactsForm& panel, const std::string& id) {
  // The outcome is cleared after the call, which also drops one set during the removal. The plain
  // `remove` below leaves it alone.
  panel.remove_contact_now(id);
  panel.state().outcome.reset();
}

void remove(ContactsForm& panel, const std::string& id) { panel.remove_contact(id); }

bool panel_key(ContactsForm& panel, korvo_ui::Window& window, const korvo_ui::KeyPress& press) {
  auto& s = panel.state();
  // Taken once, before any branch moves the focus; the branches below decide by where the focus
  // was when the key arrived.
  const auto focused = focused_of(input_focus(s), window);
  const std::string& key = press.key;
  if (key == "escape") {
    if (!focused) return false;  // the parent views get it
    if (*focused == ContactsForm::kRename) s.renaming.reset();
    s.focus.focus(window);
  } else if (key == "enter") {
    // With no input focused nothing is submitted, yet the key still counts as handled and the
    // panel is notified.
    if (focused) {
      switch (*focused) {
        case ContactsForm::kAddress:
        case ContactsForm::kName:
          submit_add(panel);
          break;
        case ContactsForm::kRename:
          submit_rename(panel);
          break;
        // Indices run from 0 to 3 and the cases above take 0, 1 and 2, so this is kChannel.
        default:
          submit_channel(panel);
          break;
      }
    }
  } else if (key == "tab") {
    std::vector<std::size_t> order{ContactsForm::kAddress, ContactsForm::kName,
                                   ContactsForm::kChannel};
    // With a rename pending the order becomes 2, 0, 1, 3; otherwise the rename input is skipped.
    if (s.renaming) order.insert(order.begin(), ContactsForm::kRename);
    focus_input(panel, window, cycle(order, focused, press.modifiers.shift));
  } else {
    // Leaves before the notify below, so a key the panel does not take causes no redraw.
    return false;
  }
  panel.notify();
  return true;
}

bool machine_form_key(MachineForm& form, korvo_ui::Window& window,
                      const korvo_ui::KeyPress& press) {
  const auto fields = form.field_focus();
  const auto focused = focused_of(fields, window);
  bool handled = true;
  if (press.key == "escape") {
    if (focused)
      form.form_focus().focus(window);
    else
      form.close_window();
  } else if (press.key == "enter") {
    form.submit();
  } else if (press.key == "tab") {
    if (focused) {
      const std::size_t n = fields.size();
      // With four fields, Tab from 3 gives 4 % 4 = 0 and Shift+Tab from 0 gives (0 + 3) % 4 = 3.
      const std::size_t next = press.modifiers.shift ? (*focused + n - 1) % n : (*focused + 1) % n;
      fields[next].focus(window);
    }
  } else {
    handled = false;
  }
  // Reached after submit and close_window too, so the form object must outlive both calls.
  form.notify();
  return handled;
}

std::string row_prefix(const PrefixRow& row, std::string_view first_label,
                       std::string_view second_label) {
  switch (row.state) {
    case 0:
      return label(row.display_name, first_label);
    case 1:
      // An alert outranks the count, and only its presence matters: its text is not part of the
      // prefix.
      if (row.alert) return "!!";
      if (row.count == 0) return "*";
      return label(row.display_name, second_label);
    case 2:
      return "-";
    case 3:
      return label(row.display_name, second_label);
    default:
      return {};
  }
}

std::size_t unchanged_run(const std::vector<ListEntry>& old, const std::vector<ListEntry>& now,
                          std::size_t from, std::int64_t offset) {
  // Guards the subtraction below, which is unsigned and would wrap to a huge length if `from` lay
  // past the shorter list.
  if (from >= old.size() || from >= now.size()) return 0;
  return leading_run(std::min(old.size(), now.size()) - from, [&](std::size_t k) {
    const ListEntry& was = old[from + k];
    const ListEntry& is = now[from + k];
    // The offset is added to the new position: an entry that went from 2 to 1 matches with offset
    // 1. The span overload adds its shift to the old line instead.
    return is.id == was.id && is.position + offset == was.position;
  });
}

}  // namespace korvo::gui::text_input
