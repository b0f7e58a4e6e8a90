// The settings operations the windows use to edit their lists (pinned repositories and
// workspaces, the chat order, session icons), and the window-facing wrappers that save after
// each edit. They run on the UI thread on the window's own copy and never fail.
#include <algorithm>
#include <memory>

#include "korvo/settings.h"
#include "korvo_client/unicode.h"

namespace korvo::settings {
namespace {

// Same length and equal once ASCII A-Z are folded to a-z: how repository names compare.
bool same_repository(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds by hand, so the result doesn't depend on the locale. The bytes of a UTF-8 letter such
    // as "Ä" lie outside A-Z and compare exactly, which makes "new/Ärger" and "new/ärger" two
    // repositories.
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Identity is session, endpoint and path. The name is left out, so a renamed entry still counts as
// the same workspace.
bool matches(const SavedWorkspace& entry, const SavedWorkspace& other) {
  return entry.matches(other.session, other.endpoint, other.path);
}

// Removes the element at `from` and inserts it where the element at `to` stood before the
// removal: a move down lands just after the target, a move up just before it.
template <class T>
void move_element(std::vector<T>& list, std::size_t from, std::size_t to) {
  T moved = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` is used as it was before the removal, and that gives the two directions: in [a, b, c, d],
  // 0 to 2 gives [b, c, a, d] and 3 to 1 gives [a, d, b, c]. With `to` at the old last index this
  // inserts at the new end, which is still valid. Both indexes must be within the list.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

}  // namespace

std::string workspace_label(const SavedWorkspace& workspace) {
  // A name of nothing but white space counts as no name, and the path decides.
  std::string_view name = korvo_client::unicode::trim_white_space(workspace.name);
  if (!name.empty()) return std::string(name);
  std::string_view path = trim_trailing_slashes(workspace.path);
  std::size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A path of slashes alone has no component after its last slash, so the trimmed path itself is
  // the label: "///" gives "/". An empty path gives an empty label.
  return std::string(last.empty() ? path : last);
}

void Settings::set_github_pinned(std::string_view repo, bool pinned) {
  auto same = [&](const std::string& entry) { return same_repository(entry, repo); };
  bool present = std::any_of(github_pinned.begin(), github_pinned.end(), same);
  if (pinned && !present) github_pinned.emplace_back(repo);
  // Removes all matches, since a loaded list may hold one repository in several spellings.
  if (!pinned && present) std::erase_if(github_pinned, same);
}

void Settings::move_github_pinned(std::string_view repo, bool up) {
  auto it = std::find_if(github_pinned.begin(), github_pinned.end(),
                         [&](const std::string& entry) { return same_repository(entry, repo); });
  if (it == github_pinned.end()) return;
  // The end checks come before `it - 1` and `it + 1` are used: the first entry can't go up nor the
  // last one down, and there is no wrap-around.
  if (up && it != github_pinned.begin()) std::iter_swap(it, it - 1);
  if (!up && it + 1 != github_pinned.end()) std::iter_swap(it, it + 1);
}

std::string_view Settings::session_icon(std::string_view session) const {
  auto it = session_icons.find(std::string(session));
  if (it != session_icons.end()) {
    for (auto icon : kSessionIcons) {
      // Returns the constant's own text rather than the map's, so the view stays valid when
      // session_icons changes later. The match is exact: "Cloud" falls through to the fallback.
      if (icon == it->second) return icon;
    }
  }
  return kSessionIcons[0];
}

void Settings::move_in_tolka_order(const std::vector<std::string>& entries, std::string_view moved,
                                   std::string_view target) {
  std::vector<std::string> order;
  // Built in a separate list, so `entries` may be tolka_order itself. The first occurrence of a
  // repeated entry sets its place: [a, b, a, c] becomes [a, b, c].
  for (const auto& entry : entries) {
    if (std::find(order.begin(), order.end(), entry) == order.end()) order.push_back(entry);
  }
  auto from = std::find(order.begin(), order.end(), moved);
  auto to = std::find(order.begin(), order.end(), target);
  // Leaves before the assignment below, so a failed move doesn't store the de-duplicated list
  // either.
  if (from == order.end() || to == order.end()) return;
  move_element(order, static_cast<std::size_t>(from - order.begin()),
               static_cast<std::size_t>(to - order.begin()));
  // Replaces the whole order; names that were in tolka_order but not in `entries` are gone
  // afterwards.
  tolka_order = std::move(order);
}

SavedWorkspace Settings::pinned_workspace(const std::optional<std::string>& session,
                                          std::string_view endpoint, std::string_view path) const {
  for (const auto& entry : pinned_workspaces) {
    if (entry.matches(session, endpoint, path)) return entry;
  }
  // The fresh entry has an empty name and is not added to the list; pinning it takes a call of
  // set_pinned.
  return SavedWorkspace{session, std::string(endpoint), std::string(path), {}};
}

void Settings::move_pinned_workspace(const SavedWorkspace& dragged, const SavedWorkspace& target) {
  if (dragged.session != target.session) return;
  auto find = [&](const SavedWorkspace& w) {
    return std::find_if(pinned_workspaces.begin(), pinned_workspaces.end(),
                        [&](const SavedWorkspace& entry) { return matches(entry, w); });
  };
  auto from = find(dragged);
  auto to = find(target);
  if (from == pinned_workspaces.end() || to == pinned_workspaces.end()) return;
  // The indexes count the whole list, so entries of other sessions lying between the two also
  // shift by one place.
  move_element(pinned_workspaces, static_cast<std::size_t>(from - pinned_workspaces.begin()),
               static_cast<std::size_t>(to - pinned_workspaces.begin()));
}

void Settings::sort_pinned_workspaces(const std::optional<std::string>& session) {
  // The slots this session occupies, ascending. Only these are written back, which is what keeps
  // the other sessions' entries in place.
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < pinned_workspaces.size(); ++i) {
    if (pinned_workspaces[i].session == session) positions.push_back(i);
  }
  std::vector<std::pair<std::string, SavedWorkspace>> keyed;
  for (auto i : positions) {
    // The lower-cased label is computed once per entry and kept beside a copy of it, so the sort
    // compares plain strings and ignores case.
    keyed.emplace_back(korvo_client::unicode::to_lower(workspace_label(pinned_workspaces[i])),
                       pinned_workspaces[i]);
  }
  // Stability matters for the test below: entries with equal labels keep their order, so a list
  // already in ascending order comes out identical and is recognised as sorted.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool already_sorted = true;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (!(keyed[k].second == pinned_workspaces[positions[k]])) already_sorted = false;
  }
  // Repeated calls therefore alternate between ascending and descending. With no entry or a single
  // one this changes nothing.
  if (already_sorted) std::reverse(keyed.begin(), keyed.end());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    pinned_workspaces[positions[k]] = std::move(keyed[k].second);
  }
}

void Settings::set_pinned(SavedWorkspace workspace, bool pinned) {
  auto same = [&](const SavedWorkspace& entry) { return matches(entry, workspace); };
  bool present = std::any_of(pinned_workspaces.begin(), pinned_workspaces.end(), same);
  // Moving `workspace` is possible here although `same` refers to it: the branch below needs
  // `pinned` to be false, so `same` isn't called again.
  if (pinned && !present) pinned_workspaces.push_back(std::move(workspace));
  if (!pinned && present) std::erase_if(pinned_workspaces, same);
}

void pin_github_repository(SettingsWindow& window, std::string_view repo, bool pinned) {
  window.settings().set_github_pinned(repo, pinned);
  // Saves after the edit, since the save writes the window's copy as it stands at that moment.
  window.save_settings();
}

void move_github_repository(SettingsWindow& window, std::string_view repo, bool up) {
  window.settings().move_github_pinned(repo, up);
  window.save_settings();
}

void reorder_chat(SettingsWindow& window, const std::vector<std::string>& entries,
                  std::string_view moved, std::string_view target) {
  window.settings().move_in_tolka_order(entries, moved, target);
  window.save_settings();
}

void drop_pinned_workspace(SettingsWindow& window, const SavedWorkspace& dragged,
                           const SavedWorkspace& target) {
  window.settings().move_pinned_workspace(dragged, target);
  window.save_settings();
}

void sort_pinned_workspaces(SettingsWindow& window, const std::optional<std::string>& session) {
  window.settings().sort_pinned_workspaces(session);
  window.save_settings();
}

void pin_workspace(SettingsWindow& window, SavedWorkspace workspace, bool pinned) {
  window.settings().set_pinned(std::move(workspace), pinned);
  window.save_settings();
}

}  // namespace korvo::settings
