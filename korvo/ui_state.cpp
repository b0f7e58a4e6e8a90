// korvo/ui_state.cpp — the ui_state document read, strictly, and the workspace comparison; the
// writer is in ui_state_write.cpp.
#include "korvo/ui_state.h"

#include <initializer_list>

namespace korvo::settings {
namespace {

using internal::JsonReader;
using internal::Read;
using internal::Value;
using korvo::internal::set;

// Walks an object's members once: each known key is handed to `read` the first time and is an
// error the second; unknown keys are skipped with their values.
template <class ReadMember>
Read<void> each_member(const JsonReader& r, const Value& object,
                       std::initializer_list<std::string_view> keys, ReadMember read,
                       std::vector<bool>& seen) {
  // Resets the caller's flags to one for each key, in the order of keys. Callers read them
  // afterwards to find required keys that never came.
  seen.assign(keys.size(), false);
  // The value must be an object, as the pointer is not checked here; each caller tests as_object
  // first.
  for (const auto& member : *object.as_object()) {
    std::size_t index = 0;
    for (auto key : keys) {
      if (key == member.key) break;
      ++index;
    }
    // An index equal to the number of keys means no key matched. Skipping such members lets a
    // document with additional keys still be read.
    if (index == keys.size()) continue;
    if (seen[index]) return std::unexpected(r.duplicate(object, member.key));
    seen[index] = true;
    // The first failure ends the walk, so later members are not looked at.
    if (auto ok = read(index, member.value); !ok) return ok;
  }
  return {};
}

// The position and size are required, while maximized and display keep their defaults when absent.
// An error in a member that is present is reported before any missing key.
Read<WindowGeometry> read_window_object(const JsonReader& r, const Value& v) {
  if (v.as_object() == nullptr) return std::unexpected(r.invalid_type(v, "struct WindowGeometry"));
  WindowGeometry w;
  const std::initializer_list<std::string_view> kKeys = {"x",      "y",         "width",
                                                         "height", "maximized", "display"};
  std::vector<bool> seen;
  auto ok = each_member(
      r, v, kKeys,
      [&](std::size_t i, const Value& value) -> Read<void> {
        // The case numbers are positions in kKeys, so the two must change together. The default
        // case can only be display, since each_member never passes an index beyond the list.
        switch (i) {
          case 0:
            return set(w.x, r.f32(value));
          case 1:
            return set(w.y, r.f32(value));
          case 2:
            return set(w.width, r.f32(value));
          case 3:
            return set(w.height, r.f32(value));
          case 4:
            return set(w.maximized, r.boolean(value));
          default:
            return set(w.display, r.optional_text(value));
        }
      },
      seen);
  if (!ok) return std::unexpected(ok.error());
  // The first four entries of kKeys are the required ones, so a new optional key belongs after
  // them. If several are missing, the first in this order is reported.
  for (std::size_t i = 0; i < 4; ++i) {
    if (!seen[i]) return std::unexpected(r.missing(v, *(kKeys.begin() + i)));
  }
  return w;
}

// Endpoint and path are required; session and name may be absent. For example, {"endpoint": "e"}
// is refused because path is missing.
Read<SavedWorkspace> read_workspace(const JsonReader& r, const Value& v) {
  if (v.as_object() == nullptr) return std::unexpected(r.invalid_type(v, "struct SavedWorkspace"));
  SavedWorkspace w;
  const std::initializer_list<std::string_view> kKeys = {"session", "endpoint", "path", "name"};
  std::vector<bool> seen;
  auto ok = each_member(
      r, v, kKeys,
      [&](std::size_t i, const Value& value) -> Read<void> {
        switch (i) {
          case 0:
            return set(w.session, r.optional_text(value));
          case 1:
            return set(w.endpoint, r.text(value));
          case 2:
            return set(w.path, r.text(value));
          default:
            return set(w.name, r.text(value));
        }
      },
      seen);
  if (!ok) return std::unexpected(ok.error());
  if (!seen[1]) return std::unexpected(r.missing(v, "endpoint"));
  if (!seen[2]) return std::unexpected(r.missing(v, "path"));
  return w;
}

// Null succeeds with an empty optional, while {} gives a Layout with every field at its default,
// as no key is required. The caller can thus tell "no layout stored" from "a layout with nothing
// set".
Read<std::optional<Layout>> read_layout(const JsonReader& r, const Value& v) {
  if (v.is_null()) return std::optional<Layout>();
  if (v.as_object() == nullptr) return std::unexpected(r.invalid_type(v, "struct Layout"));
  Layout l;
  std::vector<bool> seen;
  auto ok = each_member(
      r, v,
      {"last_session", "last_endpoint", "right_sidebar_visible", "right_sidebar_width",
       "right_sidebar_tab", "diff_list_height", "diff_list_width", "git_list_height",
       "files_tree_hidden"},
      [&](std::size_t i, const Value& value) -> Read<void> {
        switch (i) {
          case 0:
            return set(l.last_session, r.optional_text(value));
          case 1:
            return set(l.last_endpoint, r.optional_text(value));
          case 2:
            return set(l.right_sidebar_visible, r.boolean(value));
          case 3:
            return set(l.right_sidebar_width, r.f32(value));
          case 4:
            return set(l.right_sidebar_tab, r.text(value));
          case 5:
            return set(l.diff_list_height, r.f32(value));
          case 6:
            return set(l.diff_list_width, r.f32(value));
          case 7:
            return set(l.git_list_height, r.f32(value));
          default:
            return set(l.files_tree_hidden, r.boolean(value));
        }
      },
      seen);
  if (!ok) return std::unexpected(ok.error());
  return std::optional<Layout>(std::move(l));
}

}  // namespace

namespace internal {

// Null is a valid value meaning no window, and differs from an error: the read succeeds with an
// empty optional.
Read<std::optional<WindowGeometry>> read_window(const JsonReader& r, const Value& v) {
  if (v.is_null()) return std::optional<WindowGeometry>();
  auto w = read_window_object(r, v);
  if (!w) return std::unexpected(w.error());
  return std::optional<WindowGeometry>(std::move(*w));
}

// One bad element refuses the whole list, so a caller never gets a shortened one. An empty array
// gives an empty list.
Read<std::vector<SavedWorkspace>> read_workspaces(const JsonReader& r, const Value& v) {
  const auto* array = v.as_array();
  if (array == nullptr) return std::unexpected(r.invalid_type(v, "a sequence"));
  std::vector<SavedWorkspace> out;
  out.reserve(array->size());
  for (const auto& element : *array) {
    auto w = read_workspace(r, element);
    if (!w) return std::unexpected(w.error());
    out.push_back(std::move(*w));
  }
  return out;
}

}  // namespace internal

// "/srv/app//" becomes "/srv/app", a path made up of slashes alone becomes "/", and an empty path
// stays empty, so the root and no path remain distinct. The result points into the argument's
// storage and must not outlive it.
std::string_view trim_trailing_slashes(std::string_view path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return path.empty() ? path : path.substr(0, 1);
  return path.substr(0, end + 1);
}

// The name takes no part in the comparison, so a renamed workspace still matches. An absent
// session equals only another absent one, and trailing slashes are ignored in the path but not in
// the endpoint.
bool SavedWorkspace::matches(const std::optional<std::string>& other_session,
                             std::string_view other_endpoint, std::string_view other_path) const {
  return session == other_session && endpoint == other_endpoint &&
         trim_trailing_slashes(path) == trim_trailing_slashes(other_path);
}

// Reads in two steps: the text must first be strict JSON, then each known key must have the right
// type. Either failure returns a message and no partial state. Every key is optional, so {} gives
// a default UiState.
std::expected<UiState, std::string> read_ui_state(std::string_view body) {
  auto parsed = korvo_client::strict_json::parse(body);
  if (!parsed) return std::unexpected(parsed.error().to_string());
  JsonReader r(body);
  if (parsed->as_object() == nullptr) {
    return std::unexpected(r.invalid_type(*parsed, "struct UiState"));
  }
  // Keys that do not occur leave their defaults here. A layout that stays empty is how load can
  // tell that it must come from the file.
  UiState s;
  std::vector<bool> seen;
  auto ok = each_member(
      r, *parsed,
      {"window", "session_labels", "session_icons", "github_pinned", "tolka_order",
       "pinned_workspaces", "recent_workspaces", "files_folded", "layout"},
      [&](std::size_t i, const Value& value) -> Read<void> {
        switch (i) {
          case 0:
            return set(s.window, internal::read_window(r, value));
          case 1:
            return set(s.session_labels, r.text_map(value));
          case 2:
            return set(s.session_icons, r.text_map(value));
          case 3:
            return set(s.github_pinned, r.texts(value));
          case 4:
            return set(s.tolka_order, r.texts(value));
          case 5:
            return set(s.pinned_workspaces, internal::read_workspaces(r, value));
          case 6:
            return set(s.recent_workspaces, internal::read_workspaces(r, value));
          case 7:
            return set(s.files_folded, r.folded(value));
          default:
            return set(s.layout, read_layout(r, value));
        }
      },
      seen);
  if (!ok) return std::unexpected(ok.error());
  return s;
}

}  // namespace korvo::settings
