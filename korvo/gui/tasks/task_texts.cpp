/*
 * Builds short display strings from a task's lists, times and workspace. Nothing is kept between
 * calls, and missing data gives an empty string or no value.
 */
#include "korvo/gui/tasks/task_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "korvo/gui/text_input/folder_picker.h"

namespace korvo::gui::tasks {
namespace {

// The number counts the entries after the first: three starting with t1 give "t1 +2". Callers rule
// out an empty list before they take its front.
std::string first_and_more(std::string_view first, std::size_t count) {
  if (count <= 1) return std::string(first);
  return fmt::format("{} +{}", first, count - 1);
}

// The clock and the daemon's stamps are unsigned; relative_age takes signed seconds.
std::int64_t as_signed_seconds(std::uint64_t seconds) {
  // Without the cap, a stamp above the signed maximum would turn negative.
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(seconds, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

std::string deps_pill_text(std::span<const std::string> deps) {
  if (deps.empty()) return {};
  return "after " + first_and_more(deps.front(), deps.size());
}

std::string paths_pill_text(std::span<const std::string> paths) {
  if (paths.empty()) return {};
  return first_and_more(paths.front(), paths.size());
}

std::string row_age_text(std::uint64_t now, std::uint64_t updated) {
  return text_input::relative_age(as_signed_seconds(now), as_signed_seconds(updated));
}

std::string updated_text(std::uint64_t now, std::uint64_t updated) {
  // Unsigned subtraction would wrap for an update ahead of the clock: now 100 and updated 105 give
  // 0, hence "just now".
  const std::uint64_t age = now > updated ? now - updated : 0;
  if (age < 60) return "just now";
  return row_age_text(now, updated) + " ago";
}

std::optional<std::string> workspace_label(const korvo_client::tasks::Task& task,
                                           std::span<const korvo_client::ShellWorkspace> workspaces) {
  // An id that is not in the list falls through to the project root.
  if (task.workspace_id) {
    auto it = std::ranges::find(workspaces, *task.workspace_id, &korvo_client::ShellWorkspace::id);
    if (it != workspaces.end()) return it->name;
  }
  if (!task.root) return std::nullopt;
  // Slashes go first, or the last part would be empty: "/srv/app//" gives "app", while "/" leaves
  // nothing and returns none.
  std::string_view root = *task.root;
  while (root.ends_with('/')) root.remove_suffix(1);
  const auto slash = root.rfind('/');
  std::string_view last = slash == std::string_view::npos ? root : root.substr(slash + 1);
  if (last.empty()) return std::nullopt;
  return std::string(last);
}

}  // namespace korvo::gui::tasks
