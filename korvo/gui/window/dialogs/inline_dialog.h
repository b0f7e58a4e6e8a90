// korvo/gui/window/dialogs/inline_dialog.h — the one short question a main window may have pending:
// a name to type (kinds 0 to 9) or an operation to confirm (kinds 10 to 14), with what its answer
// acts on. The kind's number is its index in `DialogKind`, the order the answer keys and the
// drawing rely on. The window's dialog text field holds the typed answer.
//   view.menu_prompt = InlineDialog{DeleteEntry{"local", "/src/a.c", false}, "Delete file"};
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "korvo/gui/files/pending_action.h"

namespace korvo::gui {

struct RenameWorkspace {
  std::string endpoint;
  std::string workspace_id;
};
struct RenameAgent {
  std::string pane_id;
  std::string endpoint;
};
struct RenameSession {
  std::string session;
};
struct RenamePane {
  std::string endpoint;
};
struct MoveToTab {
  std::string endpoint;
};
struct RenameTab {
  std::string tab_key;
};
struct NewWorktree {
  std::string endpoint;
  std::uint16_t workspace = 0;
};
struct NewEntry {
  std::string endpoint;
  std::filesystem::path parent;
  bool folder = false;
};
struct RenameEntry {
  std::string endpoint;
  std::filesystem::path path;
};
struct GoToLine {};
struct SaveChanges {
  std::filesystem::path path;
  // What the Files tab continues with once the document is saved or its changes dropped.
  files::PendingAction after_save;
};
struct DeleteEntry {
  std::string endpoint;
  std::filesystem::path path;
  bool folder = false;
};
struct KillProcess {
  std::optional<std::string> machine;  // none: this machine
  std::uint32_t pid = 0;
  std::uint16_t port = 0;
  std::string command;  // the process name, which the toast names
  std::string detail;   // the prompt's line: "pid {} · {}" with the command line, else the name
};
struct DiscardChanges {
  std::filesystem::path repository;
  std::filesystem::path path;  // inside `repository`
  bool tracked = false;  // Git has a copy to revert to
  std::string endpoint;
};
struct DeleteWorktree {
  std::filesystem::path path;
  std::string endpoint;
  std::string workspace_id;
  std::string name;
  std::optional<std::string> in_use;  // what still runs inside the checkout
  bool changed = false;               // uncommitted or untracked changes
};

using DialogKind =
    std::variant<RenameWorkspace, RenameAgent, RenameSession, RenamePane, MoveToTab, RenameTab,
                 NewWorktree, NewEntry, RenameEntry, GoToLine, SaveChanges, DeleteEntry,
                 KillProcess, DiscardChanges, DeleteWorktree>;

// The first kind that asks for confirmation instead of a text.
inline constexpr std::size_t kFirstConfirmKind = 10;

struct InlineDialog {
  DialogKind kind;
  std::string title;
  std::string placeholder;
  std::string message;  // empty: no message line

  std::size_t kind_index() const { return kind.index(); }
  bool confirms() const { return kind.index() >= kFirstConfirmKind; }
};

}  // namespace korvo::gui
