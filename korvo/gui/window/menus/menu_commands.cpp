// korvo/gui/window/menus/menu_commands.cpp — the context-menu commands, one function per target.
#include "korvo/gui/window/menus/menu_commands.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/viewport.h"
#include "korvo/gui/files/files_tab_view.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/image_paste.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/sidebar_state.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/entries.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using Tab = korvo_client::control::Tab;

// A first character from a to z, then up to 31 more from a-z, 0-9, "_" or "-": 1 to 32 characters
// in all. "agent-1" fits, "1agent" and "Agent" do not. Here it is only text handed to the rename
// dialog, and the pane's rename dialog spells the same pattern out in its own string, so the two
// have to change together.
constexpr char kAgentAlias[] = "Alias ([a-z][a-z0-9_-]{0,31})";

// One `on` overload serves each kind of target, and run_menu_command picks it by type. The cases
// have to keep up with the kinds_of lists in menu_entries.cpp: a kind listed there without a case
// here would show in the menu and fall through to `default`, doing nothing.
void on(KorvoView& v, Context& cx, const WorkspaceTarget& w, MenuPick pick) {
  switch (pick.command) {
    case MenuCommand::Close:
      return close_workspace(v, cx, w);
    case MenuCommand::Rename:
      return begin_rename_workspace(v, cx, w);
    case MenuCommand::Pin:
    case MenuCommand::Unpin:
      // Both entries share one call, and the comparison becomes its flag: true for Pin, false for
      // Unpin.
      return pin_workspace(v, cx, w.endpoint, w.path, w.name, pick.command == MenuCommand::Pin);
    case MenuCommand::TogglePaths:
      // save_settings is given no value, so the flip has to come before it; saved first, the old
      // choice would be stored. The sidebars are published last, after the new choice is in place.
      v.settings.sidebar_workspace_paths = !v.settings.sidebar_workspace_paths;
      v.save_settings();
      v.links->publish_sidebars(v);
      return;
    case MenuCommand::CopyPath:
      return v.desktop->write_clipboard(w.path);
    case MenuCommand::CopyBranch:
      // The branch is optional. Without one the clipboard keeps what it held, rather than being
      // overwritten with an empty string.
      if (w.branch) v.desktop->write_clipboard(*w.branch);
      return;
    case MenuCommand::NewWorktree:
      return begin_new_worktree(v, cx, NewWorktree{w.endpoint, w.index});
    // The braces give `it` a scope of its own; without them the jump to `default` would cross its
    // initialisation and not compile.
    case MenuCommand::DeleteWorktree: {
      // The key joins endpoint and workspace id, so equal ids on two endpoints keep separate
      // findings.
      auto it = v.core.worktree_status.find(WorktreeKey{w.endpoint, w.workspace_id});
      // No entry and an entry without a value both count as "not known yet". Testing both also
      // guards the dereference of `it->second` in the dialog below.
      if (it == v.core.worktree_status.end() || !it->second) {
        return show_info(v, cx, "worktree status is still being checked");
      }
      return open_dialog(v, cx, DeleteWorktree{*it->second, w.endpoint, w.workspace_id, w.name, std::nullopt, false},
                         "Delete Worktree", "", "");
    }
    default:
      return;
  }
}

void on(KorvoView& v, Context& cx, const SavedWorkspaceTarget& w, MenuPick pick) {
  switch (pick.command) {
    case MenuCommand::Pin:
    case MenuCommand::Unpin:
      return pin_workspace(v, cx, w.endpoint, w.path, w.name, pick.command == MenuCommand::Pin);
    case MenuCommand::CopyPath:
      return v.desktop->write_clipboard(w.path);
    default:
      return;
  }
}

// The table pairs each status command with its filter text: Done stores "done", while AllStatuses
// has no text and clears the filter. A command that is not in the table leaves the current filter
// as it was.
void on(KorvoView& v, Context&, const StatusFilterTarget&, MenuPick pick) {
  for (const auto& f : kStatusFilterCommands) {
    if (f.command != pick.command) continue;
    if (f.status) {
      // The table holds a string_view, so the sidebar gets a string of its own.
      v.sidebar.agents_status_filter = std::string(*f.status);
    } else {
      v.sidebar.agents_status_filter.reset();
    }
  }
}

void on(KorvoView& v, Context& cx, const AgentTarget& a, MenuPick pick) {
  switch (pick.command) {
    case MenuCommand::Close:
      // The optimistic workspace is dropped before the close request starts, not when its result
      // arrives.
      v.core.optimistic_workspace.reset();
      // The endpoint comes from the agent's own target, not from `v.endpoint`, so an agent on
      // another endpoint is closed there. Pane and name are captured by value because the job must
      // not depend on the target still existing when it runs.
      start_pane_command(v, cx, endpoint_from_key(a.endpoint),
                         [pane = a.pane, name = a.name](jobs::ControlTarget t) {
                           return jobs::close_pane(std::move(t), pane, name);
                         });
      return;
    case MenuCommand::Rename:
      // The agent's present name is the dialog's starting text, unlike the pane's rename, which
      // starts empty.
      return open_dialog(v, cx, RenameAgent{a.pane, a.endpoint}, "Rename agent", kAgentAlias,
                         a.name);
    case MenuCommand::TogglePaths:
      v.settings.sidebar_agent_paths = !v.settings.sidebar_agent_paths;
      v.save_settings();
      return;
    case MenuCommand::ToggleWorkspaceOnly:
      // Unlike the path toggle above, this flag lives in the sidebar state and is not followed by
      // a save.
      v.sidebar.agents_workspace_only = !v.sidebar.agents_workspace_only;
      return;
    default:
      return;
  }
}

// The tab "Close Tab" of the pane menu closes: the first one marked active, else the last.
const Tab* active_or_last(const std::vector<Tab>& tabs) {
  auto it = std::find_if(tabs.begin(), tabs.end(), [](const Tab& t) { return t.active; });
  if (it != tabs.end()) return &*it;
  // Null comes back only for an empty list. The pointer refers into `tabs` and is good only while
  // that vector is unchanged.
  return tabs.empty() ? nullptr : &tabs.back();
}

// `active` is passed in rather than read from the tab, since a caller may know of a focus change
// the list does not show yet.
void close_listed_tab(KorvoView& v, Context& cx, const Tab& tab, bool active) {
  // Closing the tab on show leaves the panes of another: the pages over them go first.
  if (active && v.lists.tabs.size() > 1) close_transient_ui(v);
  // The tab is closed by its index in the list, whereas a tab's menu remembers its tab_id.
  close_tab(v, cx, tab.index);
}

void on(KorvoView& v, Context& cx, const PaneTarget&, MenuPick pick) {
  // The dialogs keep the endpoint as a key string, taken now, so that a later change of
  // `v.endpoint` does not redirect them.
  const std::string endpoint = endpoint_key(v.endpoint);
  switch (pick.command) {
    case MenuCommand::Rename:
      return open_dialog(v, cx, RenamePane{endpoint}, "Rename pane",
                         "Alias ([a-z][a-z0-9_-]{0,31}); empty clears it", "");
    case MenuCommand::Copy:
      return copy_selection(v);
    case MenuCommand::Paste:
      return paste_clipboard_image(v, cx);
    case MenuCommand::SplitRight:
      return split_pane(v, cx, SplitAxis::SideBySide);
    case MenuCommand::SplitDown:
      return split_pane(v, cx, SplitAxis::Stacked);
    case MenuCommand::ForkToNewPane:
      start_pane_command(v, cx, v.endpoint, [](jobs::ControlTarget t) {
        jobs::PaneMessage m = jobs::fork_focused_agent(std::move(t));
        // Only an outcome without an error gets the notice. A failed fork, or any other kind of
        // message, is returned unchanged.
        if (auto* o = std::get_if<jobs::PaneOutcome>(&m); o && !o->error) {
          o->notice = "forked into a new pane";
        }
        return m;
      });
      return;
    case MenuCommand::MoveToTab:
      return open_dialog(v, cx, MoveToTab{endpoint}, "Move to tab",
                         "Tab number; empty for a new tab", "");
    case MenuCommand::NewTab:
      close_transient_ui(v);
      cx.notify();
      // Without an agent feed the pages still close and the view is still notified, but no tab is
      // asked for.
      if (v.agent_feed) v.agent_feed->new_tab();
      return;
    case MenuCommand::CloseTab:
      // An empty tab list makes this a no-op. The chosen tab is treated as the one on show, so
      // with two or more tabs the pages over the panes close first.
      if (const Tab* tab = active_or_last(v.lists.tabs)) close_listed_tab(v, cx, *tab, true);
      return;
    default:
      return;
  }
}

void on(KorvoView& v, Context& cx, const TabTarget& t, MenuPick pick) {
  const auto& tabs = v.lists.tabs;
  // The menu may stay open while the list changes, so the tab is looked up again by id and its
  // index is read from the current list.
  auto it = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& tab) { return tab.tab_id == t.tab_id; });
  if (it == tabs.end()) return;
  if (pick.command == MenuCommand::RenameTab) return begin_rename_tab(v, cx, it->index);
  if (pick.command != MenuCommand::CloseTab) return;
  // A tab the person just asked for counts as the active one until the daemon catches up.
  const auto asked = pending_tab_focus(v.core.tab_strip, cx.app().now());
  // If tab 3 was just asked for and the list still marks tab 1, closing 3 counts as closing the
  // active tab and closing 1 does not. With nothing pending, the list's own mark decides.
  const bool active = asked ? *asked == it->index : it->active;
  // Copied out of the list, so the call below holds no reference into `v.lists.tabs`.
  const Tab tab = *it;
  close_listed_tab(v, cx, tab, active);
}

void on(KorvoView& v, Context& cx, const GitHubTarget&, MenuPick pick) {
  switch (pick.command) {
    case MenuCommand::AllRepositories:
      // The GitHub page opens on the list of all repositories alone, and loads it.
      close_transient_ui(v);
      return calls::github_navigate(v, cx, github::ReposRoute{});
    case MenuCommand::Refresh:
      // The fetch drops the list; the pinned repositories' details go with it.
      v.github.details.clear();
      spawn_github_repos_fetch(v, cx, true);
      return show_info(v, cx, "Refreshing GitHub\xE2\x80\xA6");
    case MenuCommand::HideSection:
      v.settings.github_repositories = false;
      return v.save_settings();
    case MenuCommand::TurnOffGithub:
      v.settings.github = false;
      return v.save_settings();
    default:
      return;
  }
}

void on(KorvoView& v, Context& cx, const BrowserTabTarget& b, MenuPick pick) {
  switch (pick.command) {
    case MenuCommand::OpenInDefaultBrowser:
      // The check comes before the desktop is given the address: a "file:" address ends in the
      // message and is never opened.
      if (!korvo_client::surface::openable_url(b.url)) {
        return show_info(v, cx, "Only web pages open in the default browser");
      }
      return v.desktop->open_url(b.url);
    case MenuCommand::CopyUrl:
      v.desktop->write_clipboard(b.url);
      return show_info(v, cx, "Copied the address");
    case MenuCommand::Notes:
      return browser::browser_toggle_notes(v, cx);
    case MenuCommand::ViewportResponsive:
    case MenuCommand::Viewport16x10:
    case MenuCommand::Viewport4x3:
    case MenuCommand::ViewportMobile:
    case MenuCommand::ViewportTablet: {
      // The presets' codes are the viewport kinds. They act on the open tab, whose menu this is.
      const browser::Viewport preset{.kind = static_cast<browser::Viewport::Kind>(pick.command)};
      return browser::browser_set_viewport(
          v, cx, v.pages.get<browser::BrowserTabs>().active_index(), preset);
    }
    default:
      return;
  }
}

void on(KorvoView& v, Context& cx, const FileEntryTarget& f, MenuPick pick) {
  switch (pick.command) {
    case MenuCommand::CopyPath:
      return v.desktop->write_clipboard(f.path);
    case MenuCommand::Rename:
      // The dialog starts with the last part of the path: "/srv/app/main.cpp" offers "main.cpp".
      return open_dialog(v, cx, RenameEntry{f.endpoint, f.path}, "Rename", "Name",
                         std::filesystem::path(f.path).filename().string());
    case MenuCommand::NewFile:
    case MenuCommand::NewFolder: {
      const bool folder = pick.command == MenuCommand::NewFolder;
      // A new entry goes inside a folder but beside a file. When a file's path has no parent, the
      // path itself is used. Uploads choose their destination by the same rule.
      std::string parent = f.folder ? f.path : korvo_client::entries::parent_of(f.path).value_or(f.path);
      return open_dialog(v, cx, NewEntry{f.endpoint, std::move(parent), folder},
                         folder ? "New folder" : "New file", "Name", "");
    }
    case MenuCommand::Download:
    case MenuCommand::DownloadArchive:
      // Both download entries make the same call. The target goes along whole, including the
      // `folder` flag by which the menu chose between the two titles.
      return files::files_download(v, cx, f);
    case MenuCommand::UploadFiles:
      return files::files_pick_upload(
          v, cx, f.folder ? f.path : korvo_client::entries::parent_of(f.path).value_or(f.path));
    case MenuCommand::Delete:
      return open_dialog(v, cx, DeleteEntry{f.endpoint, f.path, f.folder},
                         f.folder ? "Delete folder" : "Delete file", "", "");
    default:
      return;
  }
}

}  // namespace

// std::visit resolves `on` at compile time for each alternative of MenuTarget, so a new target
// type without an overload fails to build here. The notify after it covers the commands that only
// change a field, such as the status filter.
void run_menu_command(KorvoView& v, Context& cx, const MenuTarget& target, MenuPick pick) {
  std::visit([&](const auto& t) { on(v, cx, t, pick); }, target);
  cx.notify();
}

// Id and name are copied into the job, which leaves it independent of `w`. Like an agent's close,
// it goes to the target's own endpoint.
void close_workspace(KorvoView& v, Context& cx, const WorkspaceTarget& w) {
  start_pane_command(v, cx, endpoint_from_key(w.endpoint),
                     [id = w.workspace_id, name = w.name](jobs::ControlTarget t) {
                       return jobs::close_workspace(std::move(t), id, name);
                     });
}

}  // namespace korvo::gui
