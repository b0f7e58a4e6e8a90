// korvo/gui/text_input/folder_picker.h — the state of the window's keyboard-driven folder
// browser: the path field, the folders of the current path, the back stack, and the list of
// places (this computer and the saved machines) to browse instead. Listings never run on the UI
// thread: the window runs each through a FolderLister on a worker and hands the answer to
// `finish_listing`, which drops answers for a place or path the person has left.
//   picker.open_at(place, "~");
//   start_worker(lister, picker.listing_request());
//   ... later, on the UI thread: picker.finish_listing(request, std::move(answer));
// Also two small text helpers used across the window: `relative_age`, `home_display_path`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/text_input/shared_text.h"
#include "korvo_client/folders.h"

namespace korvo::gui::text_input {

struct FolderEntry {
  std::string name;
  std::string path;
  bool up = false;    // the ".." entry
  bool home = false;  // the "~" entry
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

struct Place {
  std::optional<std::string> machine;  // none: this computer
  std::string label;
  std::optional<std::string> detail;
  bool current = false;  // the place now being browsed
  // How the place last answered: 0 offline, 1 online, 2 still being checked.
  std::uint8_t status = 1;
  friend bool operator==(const Place&, const Place&) = default;
};

// Which folder a listing is for: the place's machine and the path on it.
struct ListingRequest {
  std::optional<std::string> machine;
  std::string path;
  friend bool operator==(const ListingRequest&, const ListingRequest&) = default;
};

using ListingResult = std::expected<korvo_client::folders::FolderListing, std::string>;

// Lists one folder of a place. Blocks: call it on a worker thread, never on the UI thread.
class FolderLister {
 public:
  virtual ~FolderLister() = default;
  virtual ListingResult list(const ListingRequest& request) = 0;
};

// Lists folders of this computer; a request for a machine is refused.
class LocalFolderLister : public FolderLister {
 public:
  ListingResult list(const ListingRequest& request) override;
};

// A key press as the picker sees it: the key's name ("up", "enter", "."), the text it types, and
// the modifiers that matter here; `command` is the platform modifier (Ctrl or Super held).
struct PickerKey {
  std::string key;
  std::string typed;
  bool command = false;
  bool shift = false;
};

struct KeyOutcome {
  bool handled = false;                   // the window notifies (redraws)
  std::optional<ListingRequest> listing;  // start this listing
  bool scroll_to_top = false;             // else keep the selected entry in view
};

struct FolderPicker {
  std::string path;
  std::vector<korvo_client::folders::FolderEntry> raw_entries;  // the last listing, as given
  std::vector<FolderEntry> entries;                             // what is shown
  std::size_t entry_index = 0;
  std::vector<std::string> back_stack;  // most recent last
  std::vector<Place> places;
  std::size_t place_index = 0;
  std::optional<Place> target;
  std::optional<std::string> listing_error;
  std::shared_ptr<SharedText> input = std::make_shared<SharedText>();
  bool open = false;
  bool listing_pending = false;
  bool show_hidden = false;
  bool editing = false;
  bool places_shown = false;

  // Navigation; each returns the new path, none when nothing changed.
  std::optional<std::string> navigate(std::string_view to);
  std::optional<std::string> navigate_push(std::string_view to);
  std::optional<std::string> go_up();
  std::optional<std::string> go_back();
  std::optional<std::string> enter_selected();
  // The trimmed text of the path field, when it names another folder.
  std::optional<std::string> typed_path();
  // Puts `path` into the field and lets the person type a path.
  void sync_input();
  void open_at(Place place, std::string_view at);
  // As `open_at`, but only while the picker is open.
  void switch_place(Place place, std::string_view at);
  // The selected place (none past the end); hides the places either way.
  std::optional<Place> selected_place();
  void toggle_places(std::vector<Place> list);

  // The listing the current place and path need.
  ListingRequest listing_request() const;
  // Takes a listing's answer; an answer for another place or path, or after closing, is dropped.
  void finish_listing(const ListingRequest& requested, ListingResult result);
  void rebuild_entries();

  // The dialog's keys. With the places shown: Up, Down, Enter (switch there) and Escape, nothing
  // else. While editing: Enter goes to the typed path, Escape stops editing; the rest is the
  // field's. Browsing: Escape closes, Tab edits, Up and Down move, Left or Backspace go up, Right
  // goes back, Enter opens the entry, and ">" (its name or the text typed) or Shift+"." flips
  // the hidden folders unless the platform modifier is held.
  KeyOutcome handle_key(const PickerKey& key);
};

// The age now − then as "now", "5m", "3h", "2d" or "1w" (truncated; a negative age is 0).
std::string relative_age(std::int64_t now_seconds, std::int64_t then_seconds);

// `path` with the home folder `home` written as "~/" (whole path components only); otherwise the
// path as it is. Invalid UTF-8 is replaced.
std::string home_display_path_under(std::string_view home, std::string_view path);
// The same against $HOME; the path unchanged but made valid UTF-8 when HOME is unset.
std::string home_display_path(std::string_view path);

}  // namespace korvo::gui::text_input
