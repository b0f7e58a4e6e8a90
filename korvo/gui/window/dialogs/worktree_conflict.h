// korvo/gui/window/dialogs/worktree_conflict.h — what still works inside a worktree the person
// wants to delete: an agent of another workspace of the same endpoint whose folder is the worktree
// or lies below it. Paths compare in their canonical form (symbolic links resolved on this
// computer; a machine's paths as they stand, with "~" expanded), without trailing "/". UI thread.
//   if (auto name = worktree_user_inside(view, dialog)) toast("close " + *name + " first …");
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui {

class KorvoView;

// The display name of the first agent of the worktree's endpoint, in list order, that belongs to
// another workspace and works inside the worktree; none when nothing does.
std::optional<std::string> worktree_user_inside(const KorvoView& view, const DeleteWorktree& tree);

// The rule behind it: `resolve` turns a folder as the daemon reports it into the form compared.
std::optional<std::string> first_user_inside(
    std::string_view worktree, std::string_view own_workspace,
    std::span<const korvo_client::control::AgentInfo> agents,
    const std::function<std::string(std::string_view)>& resolve);

}  // namespace korvo::gui
