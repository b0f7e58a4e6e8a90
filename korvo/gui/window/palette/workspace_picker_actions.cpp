/*
 * Turns the dialog's clicks and keys into changes of the view's FolderPicker and starts the worker
 * jobs they call for. A click handler edits the picker, starts a listing if another folder is to
 * be shown, and ends in settle, which copies picker.open to the overlay flag and asks for a
 * redraw. on_key does the same by hand, because it redraws only for handled keys. The two open
 * actions collect what the request needs, close the picker and then start a job on the
 * workspace_start channel. All handlers dereference v.folder_picker unchecked, so it must exist
 * before they run.
 */
#include "korvo/gui/window/palette/workspace_picker_actions.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/session_labels.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"

namespace korvo::gui::palette::workspace_picker {
namespace {

using korvo_client::machines::MachineInfo;
using korvo_client::machines::Online;
using text_input::FolderPicker;
using text_input::Place;

// Names this computer in stored workspaces; a Place says the same by having no machine.
// open_this_folder converts from one form to the other.
constexpr std::string_view kLocalKey = "local";

// There is no default case, so compilers can warn when an enumerator is added. Unknown leaves the
// switch and becomes 2.
std::uint8_t status_byte(Online online) {
  switch (online) {
    case Online::Online: return 1;
    case Online::Offline: return 0;
    case Online::Unknown: break;
  }
  return 2;
}

// Returns a reference into target or to the static empty value, so the target has to outlive its
// use.
const std::optional<std::string>& machine_of(const std::optional<Place>& target) {
  static const std::optional<std::string> kThisComputer;
  return target ? target->machine : kThisComputer;
}

// The flag the key routing and the grid read follows the picker after every change.
void settle(KorvoView& v, korvo_ui::Context& cx) {
  v.overlays.folder_picker_open = v.folder_picker->open;
  cx.notify();
}

// Also ends path editing and folds the menu, so neither is still set at the next opening. It
// leaves the overlay flag alone, so the caller has to run settle afterwards.
void close_picker(FolderPicker& picker) {
  picker.open = false;
  picker.editing = false;
  picker.places_shown = false;
}

// The row of the folder list that shows entry 0: the listing error comes first.
std::size_t first_entry_row(const FolderPicker& picker) { return picker.listing_error ? 1 : 0; }

}  // namespace

std::vector<Place> endpoint_rows(std::span<const MachineInfo> machines,
                                 const std::optional<Place>& target) {
  const std::optional<std::string>& current = machine_of(target);
  std::vector<Place> rows;
  // No current machine means that this computer is being browsed, which makes this row the current
  // one.
  rows.push_back(Place{std::nullopt, "Local", std::nullopt, !current, 1});
  for (const MachineInfo& m : machines) {
    // The row above already stands for this computer, so a saved machine with the id "local" would
    // list it twice.
    if (m.id == kLocalKey || !m.enabled || !m.ssh_target()) continue;
    // An empty optional equals no string, so no machine is marked while this computer is browsed.
    rows.push_back(Place{m.id, m.display_name(), std::nullopt, current == m.id,
                         status_byte(m.online)});
  }
  return rows;
}

std::string endpoint_name(std::span<const MachineInfo> machines,
                          const std::optional<Place>& target) {
  const std::optional<std::string>& machine = machine_of(target);
  if (!machine) return "Local";
  const auto saved =
      std::ranges::find_if(machines, [&](const MachineInfo& m) { return m.id == *machine; });
  // The saved entry wins over the label in the place, so a machine renamed meanwhile shows its new
  // name.
  if (saved != machines.end()) return saved->display_name();
  // Reached for a machine that is no longer saved. target has a value here, since machine_of found
  // a machine in it.
  return target->label;
}

void toggle_endpoint_menu(KorvoView& v, korvo_ui::Context& cx) {
  FolderPicker& picker = *v.folder_picker;
  picker.toggle_places(endpoint_rows(v.machines, picker.target));
  settle(v, cx);
}

void choose_endpoint(KorvoView& v, korvo_ui::Context& cx, std::size_t index) {
  FolderPicker& picker = *v.folder_picker;
  if (index < picker.places.size()) picker.place_index = index;
  if (auto place = picker.selected_place()) {
    // Comes before the listing is started, because spawn_folder_listing is handed only the view
    // and needs the new place in it. The "~" stands until the listing reports the machine's real
    // home.
    picker.switch_place(std::move(*place), "~");
    spawn_folder_listing(v, cx);
    v.palette.picker_list.scroll_to_item(0);
  }
  settle(v, cx);
}

void open_row(KorvoView& v, korvo_ui::Context& cx, std::size_t index) {
  FolderPicker& picker = *v.folder_picker;
  if (index >= picker.entries.size()) return;
  // Set first, because enter_selected works on the highlighted entry. When it returns false, only
  // the highlight changes and no listing starts.
  picker.entry_index = index;
  if (picker.enter_selected()) {
    spawn_folder_listing(v, cx);
    v.palette.picker_list.scroll_to_item(0);
  }
  settle(v, cx);
}

void edit_path(KorvoView& v, korvo_ui::Context& cx) {
  // Also turns editing on, after which path_row draws the field and focus_target returns its
  // handle.
  v.folder_picker->sync_input();
  settle(v, cx);
}

void toggle_hidden(KorvoView& v, korvo_ui::Context& cx) {
  FolderPicker& picker = *v.folder_picker;
  picker.show_hidden = !picker.show_hidden;
  // Filters the entries already fetched, so the switch shows at once and needs no new listing.
  picker.rebuild_entries();
  settle(v, cx);
}

void open_this_folder(KorvoView& v, korvo_ui::Context& cx) {
  FolderPicker& picker = *v.folder_picker;
  // A copy, unlike the reference machine_of returns, so later changes to the picker can't affect
  // it.
  const std::optional<std::string> machine = machine_of(picker.target);
  jobs::ControlTarget target = control_target(v, machine);
  std::string path = picker.path;
  close_picker(picker);

  // Stored before the request: a daemon that refuses still leaves the folder among the recent.
  const std::string endpoint = machine.value_or(std::string(kLocalKey));
  // With a home of /home/u, "~/proj" is stored as "/home/u/proj", while the request below still
  // carries "~/proj".
  std::string expanded = expand_path(v, endpoint, path);
  remember_recent_workspace(v.settings,
                            settings::SavedWorkspace{v.session_name, endpoint, expanded, ""});
  v.save_settings();
  calls::take_opened_folder(v, endpoint, expanded);

  // The daemon gets the path as the picker shows it; only the stored entry is expanded.
  v.status_text = fmt::format("opening {}…", path);
  // The job runs on a worker, so it owns its target and path and touches neither view nor picker.
  // path is moved into it, which is why the status text is built first.
  started_or_toast(v, cx,
                   jobs::start_job(v.results->workspace_start.tx,
                                   [target = std::move(target), path = std::move(path)]() mutable {
                                     return jobs::open_workspace(std::move(target),
                                                                 std::move(path));
                                   }));
  settle(v, cx);
}

void open_with_new_worktree(KorvoView& v, korvo_ui::Context& cx) {
  FolderPicker& picker = *v.folder_picker;
  jobs::ControlTarget target = control_target(v, machine_of(picker.target));
  std::string branch = korvo_client::discovery::generate_session_name({});
  // Nothing is added to the recent workspaces here, as the request names a branch and no folder.
  close_picker(picker);
  v.status_text = fmt::format("creating worktree {}…", branch);
  started_or_toast(
      v, cx,
      jobs::start_job(v.results->workspace_start.tx,
                      [target = std::move(target), branch = std::move(branch)]() mutable {
                        return jobs::create_worktree(std::move(target), std::move(branch));
                      }));
  settle(v, cx);
}

void on_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  FolderPicker& picker = *v.folder_picker;
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  // Both spellings of the escape key become one, and Control and the super key count as the same
  // modifier.
  text_input::PickerKey key{e.keystroke.key == "esc" ? std::string("escape") : e.keystroke.key,
                            e.text, m.control || m.super_key, m.shift};
  const text_input::KeyOutcome outcome = picker.handle_key(key);
  if (outcome.listing) spawn_folder_listing(v, cx);
  if (outcome.scroll_to_top) {
    v.palette.picker_list.scroll_to_item(0);
  } else if (outcome.handled && !picker.entries.empty()) {
    // Entry indexes don't count the error line: with an error shown, entry 2 is list row 3.
    v.palette.picker_list.scroll_to_reveal_item(first_entry_row(picker) + picker.entry_index);
  }
  // Copied for unhandled keys too, which is harmless; only the redraw depends on handled.
  v.overlays.folder_picker_open = picker.open;
  if (outcome.handled) cx.notify();
}

}  // namespace korvo::gui::palette::workspace_picker
