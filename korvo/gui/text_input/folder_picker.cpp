/*
 * Drives a folder browser as a state machine that does no listing itself. A key or an open call
 * changes the path, empties the entries and marks a listing as pending; the caller runs the
 * request and brings the answer to finish_listing, which rebuilds the visible entries. Place and
 * path together identify the request in flight, so both must be set before listing_request is
 * called. The path field is rewritten whenever the path changes.
 */
#include "korvo/gui/text_input/folder_picker.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

namespace folders = korvo_client::folders;
namespace unicode = korvo_client::unicode;

// Strips Unicode white space from both ends by whole code points. The result is a view into the
// argument and must not outlive it.
std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    const auto d = unicode::decode_at(text, 0);
    if (!unicode::is_white_space(d.code_point)) break;
    text.remove_prefix(d.length);
  }
  while (!text.empty()) {
    const auto d = unicode::decode_before(text, text.size());
    if (!unicode::is_white_space(d.code_point)) break;
    text.remove_suffix(d.length);
  }
  return text;
}

}  // namespace

ListingResult LocalFolderLister::list(const ListingRequest& request) {
  // An error rather than a local listing, which would show this computer's folders under another
  // machine's name.
  if (request.machine) return std::unexpected("this lister reads only this computer's folders");
  return folders::list_local(request.path);
}

std::optional<std::string> FolderPicker::navigate(std::string_view to) {
  // The path is copied before anything is cleared and `to` is not read again, so it may view an
  // entry or the current path.
  path = std::string(to);
  entries.clear();
  raw_entries.clear();
  entry_index = 0;
  listing_pending = true;
  listing_error.reset();
  editing = false;
  input->reset_to(path, true);
  return path;
}

std::optional<std::string> FolderPicker::navigate_push(std::string_view to) {
  // Going to the current folder lists it again but leaves no back step that would seem to do
  // nothing.
  if (to != path) back_stack.push_back(path);
  return navigate(to);
}

std::optional<std::string> FolderPicker::go_up() {
  const auto parent = folders::parent_of(path);
  if (!parent) return std::nullopt;
  // The folder being left goes on the back stack, so Left and then Right returns to it.
  return navigate_push(*parent);
}

std::optional<std::string> FolderPicker::go_back() {
  if (back_stack.empty()) return std::nullopt;
  std::string previous = std::move(back_stack.back());
  back_stack.pop_back();
  // Uses navigate, not navigate_push: pushing the folder being left would make repeated back steps
  // bounce between two folders.
  return navigate(previous);
}

std::optional<std::string> FolderPicker::enter_selected() {
  // Also covers the time after navigate has emptied the entries and before an answer comes, when
  // Enter has nothing to open.
  if (entry_index >= entries.size()) return std::nullopt;
  const std::string to = entries[entry_index].path;
  return navigate_push(to);
}

std::optional<std::string> FolderPicker::typed_path() {
  // Copied within this statement, since trim returns a view and navigate later rewrites the field.
  const std::string text(trim(input->text()));
  editing = false;
  if (text.empty() || text == path) return std::nullopt;
  return navigate_push(text);
}

void FolderPicker::sync_input() {
  input->reset_to(path, true);
  editing = true;
}

void FolderPicker::open_at(Place place, std::string_view at) {
  open = true;
  target = std::move(place);
  places_shown = false;
  // The stacked paths belong to the former place and could name other folders on the new one.
  back_stack.clear();
  navigate(at);
}

void FolderPicker::switch_place(Place place, std::string_view at) {
  if (open) open_at(std::move(place), at);
}

std::optional<Place> FolderPicker::selected_place() {
  places_shown = false;
  if (place_index >= places.size()) return std::nullopt;
  return places[place_index];
}

void FolderPicker::toggle_places(std::vector<Place> list) {
  if (places_shown) {
    places_shown = false;
    return;
  }
  places = std::move(list);
  const auto current =
      std::find_if(places.begin(), places.end(), [](const Place& p) { return p.current; });
  // Starts on the place being browsed, or on the first one if none is marked current.
  place_index = current == places.end() ? 0 : static_cast<std::size_t>(current - places.begin());
  places_shown = true;
}

ListingRequest FolderPicker::listing_request() const {
  return ListingRequest{target ? target->machine : std::nullopt, path};
}

void FolderPicker::finish_listing(const ListingRequest& requested, ListingResult result) {
  // The machine is compared too: "~" on another place is another folder.
  if (!open || requested != listing_request()) return;
  // Reached only by a matching answer; a dropped one leaves the pending flag set for the request
  // still under way.
  listing_pending = false;
  if (!result) {
    raw_entries.clear();
    listing_error = std::move(result.error());
  } else {
    listing_error.reset();
    // The answer may carry a resolved path, such as the home folder for "~". Taking it over lets
    // parent_of and later comparisons work on the real path.
    if (result->path != path) {
      path = result->path;
      input->reset_to(path, true);
    }
    raw_entries = std::move(result->entries);
  }
  // Runs after an error too, so that "~" and any parent remain as ways out of an unreadable
  // folder.
  rebuild_entries();
}

void FolderPicker::rebuild_entries() {
  entries.clear();
  entries.push_back(FolderEntry{"~", "~", false, true});
  if (auto parent = folders::parent_of(path)) {
    entries.push_back(FolderEntry{"..", std::move(*parent), true, false});
  }
  for (const auto& raw : raw_entries) {
    if (!show_hidden && raw.name.starts_with('.')) continue;
    entries.push_back(FolderEntry{raw.name, raw.path, false, false});
  }
  // Keeps the selection inside a list that may have shrunk: index 4 with four entries left becomes
  // 3.
  entry_index = entries.empty() ? 0 : std::min(entry_index, entries.size() - 1);
}

KeyOutcome FolderPicker::handle_key(const PickerKey& key) {
  KeyOutcome outcome;
  // Marks the key as handled even if the path did not change. The request is built after the move,
  // so it names the new folder.
  const auto navigated = [&](const std::optional<std::string>& to, bool to_top) {
    outcome.handled = true;
    if (to) {
      outcome.listing = listing_request();
      outcome.scroll_to_top = to_top;
    }
  };
  // Moves one step without wrapping. The upper bound applies upwards as well: index 7 in a list of
  // 3 becomes 2.
  const auto step = [](std::size_t& index, std::size_t count, bool down) {
    if (count == 0) {
      index = 0;
    } else if (down) {
      index = std::min(index + 1, count - 1);
    } else if (index > 0) {
      index = std::min(index - 1, count - 1);
    }
  };

  if (places_shown) {
    if (key.key == "up" || key.key == "down") {
      if (!places.empty()) step(place_index, places.size(), key.key == "down");
      outcome.handled = true;
      return outcome;
    }
    if (key.key == "enter") {
      outcome.handled = true;
      if (auto place = selected_place()) {
        // "~" can be asked of either kind of place, while the current path may not exist on the
        // new one.
        switch_place(std::move(*place), "~");
        outcome.listing = listing_request();
        outcome.scroll_to_top = true;
      }
      return outcome;
    }
    if (key.key == "escape") {
      places_shown = false;
      outcome.handled = true;
    }
    // The folder list under the menu takes no keys while it is unfolded.
    return outcome;
  }
  if (key.key == "escape") {
    // Escape works in two stages: the first press leaves the field, the next closes the picker.
    if (!editing) {
      open = false;
      places_shown = false;
    }
    editing = false;
    outcome.handled = true;
    return outcome;
  }
  if (editing) {
    if (key.key == "enter") navigated(typed_path(), true);
    return outcome;
  }
  // Covers keyboards that report the key by its name, by the text it types, or as a shifted full
  // stop.
  const bool hidden_key = key.key == ">" || key.typed == ">" || (key.shift && key.key == ".");
  if (hidden_key && !key.command) {
    show_hidden = !show_hidden;
    rebuild_entries();
    outcome.handled = true;
  } else if (key.key == "up" || key.key == "down") {
    step(entry_index, entries.size(), key.key == "down");
    outcome.handled = true;
  } else if (key.key == "tab") {
    sync_input();
    outcome.handled = true;
  } else if (key.key == "left" || key.key == "backspace") {
    navigated(go_up(), false);
  } else if (key.key == "right") {
    navigated(go_back(), false);
  } else if (key.key == "enter") {
    navigated(enter_selected(), false);
  }
  return outcome;
}

std::string relative_age(std::int64_t now_seconds, std::int64_t then_seconds) {
  // Compares before subtracting, so a time in the future counts as age 0. An age of 90000 seconds
  // is past 86400 and gives 90000 / 86400 = "1d".
  const std::int64_t age = now_seconds > then_seconds ? now_seconds - then_seconds : 0;
  if (age < 60) return "now";
  if (age < 3600) return std::to_string(age / 60) + "m";
  if (age < 86400) return std::to_string(age / 3600) + "h";
  if (age < 604800) return std::to_string(age / 86400) + "d";
  return std::to_string(age / 604800) + "w";
}

std::string home_display_path_under(std::string_view home, std::string_view path) {
  while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
  if (!home.empty() && path.starts_with(home)) {
    std::string_view rest = path.substr(home.size());
    // The rest must begin at a component boundary: under "/home/a", the path "/home/ab/x" leaves
    // "b/x" and is refused. Home "/" needs its own case because its slash is already consumed, so
    // "/etc" leaves "etc".
    if (rest.empty() || rest.starts_with('/') || home == "/") {
      while (rest.starts_with('/')) rest.remove_prefix(1);
      return "~/" + unicode::from_utf8_lossy(rest);
    }
  }
  return unicode::from_utf8_lossy(path);
}

std::string home_display_path(std::string_view path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return unicode::from_utf8_lossy(path);
  return home_display_path_under(home, path);
}

}  // namespace korvo::gui::text_input
