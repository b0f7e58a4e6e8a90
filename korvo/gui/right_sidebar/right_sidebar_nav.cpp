// korvo/gui/right_sidebar/right_sidebar_nav.cpp — the right sidebar's tab, history, saved choice and
// show/hide spring.
#include "korvo/gui/right_sidebar/right_sidebar_nav.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_page_state.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using right_sidebar::Location;

// Narrower saved widths came from a layout that no longer exists.
constexpr float kMinimumSidebarWidth = 300;
// Stands in for a saved width under the minimum, including the 0 that settings hold before a width
// has been saved.
constexpr float kDefaultSidebarWidth = 480;

// The tools that read keys themselves; the others leave them to the panes.
bool takes_keys(RightSidebarTab tab) {
  return tab == RightSidebarTab::Changes || tab == RightSidebarTab::Files ||
         tab == RightSidebarTab::Tolka;
}

// Changes the tab without recording history or saving; the callers do both. Focus is worked out
// afresh on each call, so moving from Files to Ports drops it, and a closed sidebar never gains
// it.
void set_tab(KorvoView& v, RightSidebarTab tab) {
  v.right_sidebar.tab = tab;
  v.overlays.right_sidebar_focused = v.layout_motion.open && takes_keys(tab);
}

// The tab's content loads again the next time it is drawn.
void mark_stale(KorvoView& v) {
  // Only the tab that is current now is marked, so callers must set the tab first. Browser and
  // Tolka have no load times here to clear.
  switch (v.right_sidebar.tab) {
    case RightSidebarTab::Changes:
      v.pages.changes.reload = true;
      v.pages.changes.loaded_at.reset();
      v.pages.changes.diff.last_fetch.reset();
      break;
    case RightSidebarTab::History:
      v.pages.history.loaded_at.reset();
      v.pages.history.state.last_refresh.reset();
      break;
    case RightSidebarTab::Files:
      v.pages.files.loaded_at.reset();
      v.pages.files.tab.last_refresh.reset();  // the tree is read again at the next pump
      break;
    case RightSidebarTab::Ports:
      v.pages.ports.loaded_at.reset();
      break;
    case RightSidebarTab::Browser:
    case RightSidebarTab::Tolka:
      break;
  }
}

// The generation rises with each document opened here, so a changed document can be told from the
// one before without comparing paths.
void open_document(FilesTab& files, std::string path) {
  files.document = std::move(path);
  ++files.document_generation;
  files.loaded_at.reset();
}

}  // namespace

// Sets the open flag directly, without a spring, so a restored sidebar does not slide in. The tab
// has to be read before the history is built, because the history starts from that tab as its one
// place, with no diff file or document.
void restore_right_sidebar(KorvoView& v) {
  v.layout_motion.open = v.settings.right_sidebar_visible;
  // A saved 250 gives 480, not 300: a width that is too small is replaced by the default and not
  // raised to the minimum. A saved 300 is kept.
  v.layout_motion.width = v.settings.right_sidebar_width >= kMinimumSidebarWidth
                              ? v.settings.right_sidebar_width
                              : kDefaultSidebarWidth;
  v.right_sidebar.tab = right_sidebar_tab_from_name(v.settings.right_sidebar_tab);
  v.right_sidebar.history = right_sidebar::History(Location{v.right_sidebar.tab, {}, {}});
}

// Describes where the sidebar stands, in the form the history keeps. The diff file is filled in
// only on Changes and the document only on Files, so a selection left behind on another tab does
// not become part of the place.
Location right_sidebar_tab_key(const KorvoView& v) {
  Location place{v.right_sidebar.tab, {}, {}};
  const auto& selection = v.pages.changes.diff.selection;
  if (place.tab == RightSidebarTab::Changes && selection) {
    place.diff_file =
        right_sidebar::DiffFile{static_cast<std::uint8_t>(selection->first), selection->second};
  }
  if (place.tab == RightSidebarTab::Files) place.doc_path = v.pages.files.document;
  return place;
}

// Choosing the tab already shown does nothing at all: no history entry, no save and no fresh load.
void show_right_sidebar_tab(KorvoView& v, korvo_ui::Context& cx, RightSidebarTab tab) {
  if (tab == v.right_sidebar.tab) return;
  // Must be taken before set_tab, which would otherwise make the place being left look like the
  // new one.
  Location left = right_sidebar_tab_key(v);
  set_tab(v, tab);
  v.right_sidebar.history.push(std::move(left), right_sidebar_tab_key(v));
  save_right_sidebar_layout(v);
  cx.notify();
}

// Goes to a given place and, unlike show_right_sidebar_tab, pushes nothing on the history. A place
// on Changes or Files also brings back the file or document it names.
void set_right_sidebar_tab(KorvoView& v, korvo_ui::Context& cx, Location place) {
  const RightSidebarTab before = v.right_sidebar.tab;
  set_tab(v, place.tab);
  if (place.tab == RightSidebarTab::Changes && place.diff_file) {
    // The history keeps a file's layer as its list section, in the layers' own order.
    if (place.diff_file->section <= static_cast<std::uint8_t>(diff_model::Layer::Conflict)) {
      // The section number is checked against the last layer before this cast. With a larger
      // number no file is selected, but the tab still changes and reloads.
      diff_select_file(v, cx,
                       {static_cast<diff_model::Layer>(place.diff_file->section),
                        std::move(place.diff_file->path)});
    }
    v.pages.changes.reload = true;
  } else if (place.tab == RightSidebarTab::Files) {
    // A place without a path closes the open document. A path equal to the open one leaves the
    // document and its generation alone, so it is not loaded again for nothing.
    FilesTab& files = v.pages.files;
    if (!place.doc_path) {
      files.document.reset();
    } else if (files.document != place.doc_path) {
      open_document(files, *std::move(place.doc_path));
    }
  }
  // A step between two documents on Files keeps the same tab, so it writes no settings and does
  // not mark the whole tab stale.
  if (v.right_sidebar.tab != before) save_right_sidebar_layout(v);
  cx.notify();
}

void save_right_sidebar_layout(KorvoView& v) {
  // Reads the tab from the view, so set_tab must have run. Besides saving, it makes the tab load
  // again when next drawn.
  v.settings.right_sidebar_tab = std::string(right_sidebar_tab_name(v.right_sidebar.tab));
  v.save_settings();
  mark_stale(v);
}

void toggle_right_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  LayoutMotion& motion = v.layout_motion;
  const Instant now = cx.app().now();
  // Read before the flag flips and the spring is replaced, so a toggle in the middle of a slide
  // turns round where the sidebar stands, say from 0.4 back to 0, instead of jumping to an end.
  const float from = motion.open_progress(now);
  motion.open = !motion.open;
  if (motion.open) {
    v.overlays.right_sidebar_focused = takes_keys(v.right_sidebar.tab);
  } else {
    v.overlays.right_sidebar_focused = false;
    // Closing also ends the expanded state, so the sidebar does not come back expanded. The
    // progress is read while the flag is still set, for the same reason as `from` above.
    if (motion.expanded) {
      motion.expand_spring = LayoutSpring{now, motion.expand_progress(now), 0};
      motion.expanded = false;
    }
  }
  motion.open_spring = LayoutSpring{now, from, motion.open ? 1.0f : 0.0f};
  // Comes after the springs are set, since setting one later would start the motion again.
  if (cx.app().reduced_motion()) motion.stop();
  v.settings.right_sidebar_visible = motion.open;
  v.save_settings();
  if (motion.open) mark_stale(v);
  cx.notify();
}

// Opening comes first, because set_tab gives focus only while the sidebar is open. If Tolka was
// already the tab, the second call returns early and the toggle has already set the focus.
void reveal_in_right_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Tolka);
}

void open_chat_from_notification(KorvoView& v, korvo_ui::Context& cx, std::string_view name) {
  // The notification's key holds the name as given, with its '#', so "#dev" is withdrawn as
  // "tolka-#dev", while the thread below is the channel "dev".
  v.shell.ports().notifications->withdraw("tolka-" + std::string(name));
  ChatThread thread;
  if (name.starts_with('#')) {
    thread = ChatThread{ChatThread::Kind::Channel, std::string(name.substr(1)), {}};
  } else {
    thread = ChatThread{ChatThread::Kind::Contact, std::string(name), {}};
  }
  v.pages.chat.thread = std::move(thread);
  v.page_flags.chat_page_open = true;
  cx.notify();
}

// Without a known branch, Changes and History show the files instead, so the press is judged as
// one on Files. History therefore takes focus when no branch is known, and not when one is. An
// already focused sidebar gives false, which spares a redraw.
bool press_takes_right_sidebar_focus(bool focused, RightSidebarTab tab, bool branch_known) {
  if (focused) return false;
  const bool shows_files =
      !branch_known && (tab == RightSidebarTab::Changes || tab == RightSidebarTab::History);
  return takes_keys(shows_files ? RightSidebarTab::Files : tab);
}

bool active_workspace_branch_known(const KorvoView& v) {
  if (!v.screen) return false;
  return std::ranges::any_of(v.screen->workspaces,
                             [](const auto& w) { return w.selected && w.branch.has_value(); });
}

void on_right_sidebar_press(KorvoView& v, korvo_ui::Context& cx) {
  if (!press_takes_right_sidebar_focus(v.overlays.right_sidebar_focused, v.right_sidebar.tab,
                                       active_workspace_branch_known(v))) {
    return;
  }
  v.overlays.right_sidebar_focused = true;
  cx.notify();
}

korvo_ui::Element ports_icon(const style::Theme& theme, bool selected, std::size_t forwarding) {
  using korvo_ui::px;
  auto frame = korvo_ui::div().relative().size(px(14)).flex_none().child(
      style::icon("ethernet-port")
          .size(px(14))
          .text_color(style::to_hsla(selected ? theme.panel_fg : theme.muted)));
  if (forwarding > 0) {
    // The dot is 6 px wide and sits 2 px outside the icon's top right corner; the frame's relative
    // position is what anchors it there. It shows that something is forwarded, not how many.
    frame.child(korvo_ui::div()
                    .id("korvo-ports-dot")
                    .absolute()
                    .top(px(-2))
                    .right(px(-2))
                    .size(px(6))
                    .rounded_full()
                    .bg(style::to_hsla(theme.ok)));
  }
  return frame;
}

}  // namespace korvo::gui
