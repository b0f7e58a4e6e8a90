// testing/fake_dasko/script_shell_steps.cpp — reading the steps that send the shell's side
// messages: the sidebar layout, the dock rectangle and the workspace list.
#include <string>
#include <vector>

#include "testing/fake_dasko/script_json.h"

namespace korvo_testing::fake_dasko::script_json {
namespace {

namespace sm = korvo_client::server_message;

Parsed<korvo_client::SideConfig> side_config(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"visible", "width", "docks", "sizes"});
  if (!checked) return std::unexpected(checked.error());
  korvo_client::SideConfig side;
  auto visible = optional_member(value, where, "visible", false, boolean);
  if (!visible) return std::unexpected(visible.error());
  auto width = optional_member(value, where, "width", std::uint16_t{0}, unsigned_as<std::uint16_t>);
  if (!width) return std::unexpected(width.error());
  auto docks = optional_member(value, where, "docks", std::vector<std::string>{}, texts);
  if (!docks) return std::unexpected(docks.error());
  side.visible = *visible;
  side.width = *width;
  side.docks = *std::move(docks);
  if (const Json* sizes = find(value, "sizes")) {
    const std::string at = member_of(where, "sizes");
    auto list = array(*sizes, at);
    if (!list) return std::unexpected(list.error());
    for (std::size_t i = 0; i < sizes->size(); ++i) {
      auto size = unsigned_as<std::uint16_t>((*sizes)[i], element_of(at, i));
      if (!size) return std::unexpected(size.error());
      side.sizes.push_back(*size);
    }
  }
  return side;
}

// [x, y, w, h] of cells.
Parsed<korvo_client::ShellDockBlock> dock_block(const Json& value, std::string_view where) {
  if (!value.is_array() || value.size() != 4) return fail(where, "expected [x, y, w, h]");
  std::uint16_t parts[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    auto part = unsigned_as<std::uint16_t>(value[i], element_of(where, i));
    if (!part) return std::unexpected(part.error());
    parts[i] = *part;
  }
  return korvo_client::ShellDockBlock{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

// The daemon's sidebar layout: {"revision", "left", "right", "workspace_paths"}.
Parsed<Step> sidebars_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"revision", "left", "right", "workspace_paths"});
  if (!checked) return std::unexpected(checked.error());
  korvo_client::ShellSidebars sidebars;
  auto revision =
      optional_member(value, where, "revision", std::uint64_t{0}, unsigned_as<std::uint64_t>);
  if (!revision) return std::unexpected(revision.error());
  auto left = optional_member(value, where, "left", korvo_client::SideConfig{}, side_config);
  if (!left) return std::unexpected(left.error());
  auto right = optional_member(value, where, "right", korvo_client::SideConfig{}, side_config);
  if (!right) return std::unexpected(right.error());
  auto paths = optional_member(value, where, "workspace_paths", false, boolean);
  if (!paths) return std::unexpected(paths.error());
  sidebars.revision = *revision;
  sidebars.layout.left = *std::move(left);
  sidebars.layout.right = *std::move(right);
  sidebars.workspace_paths = *paths;
  return step::Send{sm::ShellSidebars{std::move(sidebars)}};
}

// The dock rectangle: null for none, else {"x", "y", "w", "h", "paths", "session_slot",
// "button"}, the last two as [x, y, w, h].
Parsed<Step> dock_rect_step(const Json& value, std::string_view where) {
  if (value.is_null()) return step::Send{sm::DockRect{std::nullopt}};
  auto checked = object(value, where, {"x", "y", "w", "h", "paths", "session_slot", "button"});
  if (!checked) return std::unexpected(checked.error());
  korvo_client::ShellDockRect rect;
  std::uint16_t* const fields[] = {&rect.x, &rect.y, &rect.w, &rect.h};
  const std::string_view names[] = {"x", "y", "w", "h"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto n = optional_member(value, where, names[i], std::uint16_t{0}, unsigned_as<std::uint16_t>);
    if (!n) return std::unexpected(n.error());
    *fields[i] = *n;
  }
  auto paths = optional_member(value, where, "paths", false, boolean);
  if (!paths) return std::unexpected(paths.error());
  rect.paths = *paths;
  if (const Json* slot = find(value, "session_slot")) {
    auto block = dock_block(*slot, member_of(where, "session_slot"));
    if (!block) return std::unexpected(block.error());
    rect.session_slot = *block;
  }
  if (const Json* button = find(value, "button")) {
    auto block = dock_block(*button, member_of(where, "button"));
    if (!block) return std::unexpected(block.error());
    rect.button = *block;
  }
  return step::Send{sm::DockRect{rect}};
}

// The workspace list: [{"id", "name", "cwd", "branch", "index", "active"}, ...].
Parsed<Step> workspaces_step(const Json& value, std::string_view where) {
  auto list = array(value, where);
  if (!list) return std::unexpected(list.error());
  std::vector<korvo_client::ShellWorkspace> workspaces;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string at = element_of(where, i);
    auto checked = object(value[i], at, {"id", "name", "cwd", "branch", "index", "active"});
    if (!checked) return std::unexpected(checked.error());
    korvo_client::ShellWorkspace w;
    auto id = optional_member(value[i], at, "id", std::string(), text);
    if (!id) return std::unexpected(id.error());
    auto name = optional_member(value[i], at, "name", std::string(), text);
    if (!name) return std::unexpected(name.error());
    auto cwd = optional_member(value[i], at, "cwd", std::string(), text);
    if (!cwd) return std::unexpected(cwd.error());
    auto index =
        optional_member(value[i], at, "index", std::uint16_t{0}, unsigned_as<std::uint16_t>);
    if (!index) return std::unexpected(index.error());
    auto active = optional_member(value[i], at, "active", false, boolean);
    if (!active) return std::unexpected(active.error());
    if (const Json* branch = find(value[i], "branch")) {
      auto b = text(*branch, member_of(at, "branch"));
      if (!b) return std::unexpected(b.error());
      w.branch = *std::move(b);
    }
    w.id = *std::move(id);
    w.name = *std::move(name);
    w.cwd = *std::move(cwd);
    w.index = *index;
    w.active = *active;
    workspaces.push_back(std::move(w));
  }
  return step::Send{sm::Workspaces{std::move(workspaces)}};
}

}  // namespace korvo_testing::fake_dasko::script_json
