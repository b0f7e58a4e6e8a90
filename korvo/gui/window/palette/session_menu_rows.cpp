/*
 * Builds the rows of the session menu as elements and handles their clicks. The elements are made
 * anew from the view's settings, session list and overlay state, and the handlers change that
 * state and ask for a redraw, so a confirmation or a set of icon choices appears with the next
 * render. Two overlay fields carry what is unfolded: session_confirm for a pending stop or delete,
 * and session_icon_menu for the session whose icons are shown. Buttons sit inside a row that is
 * itself clickable, so their handlers stop the event before the row would attach or start the
 * session. Handlers keep the session's name, not a pointer into the list, which may change between
 * drawing and click.
 */
#include "korvo/gui/window/palette/session_menu_rows.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/session_labels.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/palette/session_switcher.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_commands.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/settings.h"
#include "korvo_client/discovery.h"

namespace korvo::gui::palette::session_switcher {
namespace {

using korvo_client::discovery::SessionInfo;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// A 22 px button centred in a 28 px row leaves 3 px above and below it.
constexpr float kRowHeight = 28;
constexpr float kButtonSize = 22;
constexpr float kChoiceSize = 28;

// One less than the interface font, but at least 8: a size of 14 gives 13, and a size of 8 stays
// 8.
float small_text(const KorvoView& v) { return std::max(v.settings.ui_font_size - 1, 8.0f); }

// The label is for display only. Element ids, lookups and commands go on using the session's name,
// so a relabelled session is still found.
std::string session_label(const KorvoView& v, const std::string& name) {
  const auto label = v.settings.session_labels.find(name);
  return label != v.settings.session_labels.end() ? label->second : name;
}

// A button of the row: its click stays with it.
Element row_button(const KorvoView& v, std::string id, std::string_view icon, float icon_size,
                   style::Rgba color, std::string tooltip) {
  // This element has no click handler of its own. Each caller adds one, and that handler must call
  // stop_propagation, or the row's click_row would run as well.
  return div()
      .id(std::move(id))
      .flex()
      .items_center()
      .justify_center()
      .flex_none()
      .size(px(kButtonSize))
      .rounded(px(style::corner_radius()))
      .cursor_pointer()
      .hover([fill = to_hsla(v.theme.panel_dim)](korvo_ui::Style& s) { s.bg(fill); })
      .child(style::icon(icon).size(px(icon_size)).text_color(to_hsla(color)))
      .tooltip(style::text_tooltip(v.theme, std::move(tooltip), v.settings.ui_font_size));
}

// The click on the row itself, outside its buttons: attaches to a running session and starts a
// stopped one.
void click_row(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::ClickEvent&,
               korvo_ui::EventContext&, const std::string& name) {
  auto& o = v.overlays;
  // Asked for up front, so that each of the returns below still leads to a redraw.
  cx.notify();
  // While a confirmation is pending, a click on whichever row only withdraws it. Without this
  // return, a user backing out of "Delete?" would switch sessions by accident.
  if (o.session_confirm) {
    o.session_confirm.reset();
    return;
  }
  // Closed before the lookup, so the menu goes away even when the session has left the list.
  close(v);
  // The row may have been drawn from an older list, so both the session's existence and its
  // running state are read at click time.
  const auto session = std::ranges::find(v.core.session_infos, name, &SessionInfo::name);
  if (session == v.core.session_infos.end()) return;
  if (session->running) {
    connect_session(v, cx, name);
  } else {
    spawn_session_start(v, cx, name);
  }
}

void click_icon(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::ClickEvent&,
                korvo_ui::EventContext& ecx, const std::string& name) {
  // Without this, click_row would follow, find the confirmation already cleared below, close the
  // menu and attach.
  ecx.stop_propagation();
  auto& o = v.overlays;
  o.session_confirm.reset();
  // One name is held, so at most one session has its icons unfolded: a click on the same icon
  // folds them, and a click on another session's icon moves them there.
  if (o.session_icon_menu == name) {
    o.session_icon_menu.reset();
  } else {
    o.session_icon_menu = name;
  }
  cx.notify();
}

void click_rename(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::ClickEvent&,
                  korvo_ui::EventContext& ecx, const std::string& name) {
  ecx.stop_propagation();
  // Closing also clears a pending confirmation and unfolded icons, so neither is left over when
  // the menu is next opened.
  close(v);
  begin_rename_session(v, cx, name);
}

// What a click on an icon choice needs. Both strings are owned copies, because the handler runs
// after the references and views used while drawing may have ended.
struct IconChoice {
  std::string session;
  std::string key;
};

// Picks what stands at the right of a row, and the order of the tests matters: a busy session
// first, then one with no action, then a matching confirmation, and last the plain stop or delete
// button.
Element row_end(KorvoView& v, const SessionInfo& s, SessionAction action) {
  const auto mark = [&](std::string text) {
    return div()
        .flex_none()
        .text_size(px(small_text(v)))
        .text_color(to_hsla(v.theme.muted))
        .child(korvo_ui::text(std::move(text)));
  };
  // Comes before the rest so that a session with a command under way offers no second one, even if
  // a confirmation for it is still pending.
  if (v.core.starting_sessions.contains(s.name)) return mark("working…");
  if (action == SessionAction::None) return mark(s.running ? "running" : "stopped");
  const bool deleting = action == SessionAction::Delete;
  const auto& confirm = v.overlays.session_confirm;
  // Name and kind must both match. If "Stop?" was pending for b and b stops by itself, its action
  // turns into Delete. The old confirmation then no longer fits, and the row shows the delete
  // button instead of a "Delete?" that nobody asked for.
  if (confirm && confirm->name == s.name && confirm->is_delete == deleting) {
    return style::text_button(fmt::format("korvo-menu-session-confirm-{}", s.name),
                              deleting ? "Delete?" : "Stop?", style::ButtonKind::Danger, v.theme,
                              true, small_text(v), 24, 8)
        .on_click(view_listener(
            v.self,
            [name = s.name, deleting](KorvoView& view, korvo_ui::Context& cx,
                                      const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
              ecx.stop_propagation();
              view.overlays.session_confirm.reset();
              // `deleting` was captured when the button was drawn, so the command run is the one
              // its label named, whatever has changed since.
              confirm_session_command(view, cx, name, deleting);
              cx.notify();
            }));
  }
  return row_button(v,
                    fmt::format("korvo-menu-session-{}-{}", deleting ? "delete" : "stop", s.name),
                    deleting ? "trash-2" : "square", 13, v.theme.muted,
                    deleting ? "Delete session" : "Stop session")
      .on_click(view_listener(
          v.self,
          [name = s.name, deleting](KorvoView& view, korvo_ui::Context& cx,
                                    const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
            ecx.stop_propagation();
            // Overwrites a confirmation pending on another row, which keeps it to one at a time.
            view.overlays.session_confirm = SessionConfirm{name, deleting};
            cx.notify();
          }));
}

}  // namespace

// The line of icons under a session's row. The key in use gets the brighter colour and a filled
// background. If the key in use is not in the list, none is marked.
Element icon_choices(KorvoView& v, const std::string& name) {
  const std::string_view shown = v.settings.session_icon(name);
  Element line = div().flex().flex_row().items_center().gap(px(2)).px(px(4));
  for (std::string_view key : settings::kSessionIcons) {
    const bool chosen = key == shown;
    // The id joins session and key, as in "korvo-menu-session-icon-a-cloud", so it differs from
    // the row's icon button, which ends at the session's name.
    Element choice = div()
                         .id(fmt::format("korvo-menu-session-icon-{}-{}", name, key))
                         .flex()
                         .items_center()
                         .justify_center()
                         .size(px(kChoiceSize))
                         .rounded(px(style::corner_radius()))
                         .cursor_pointer()
                         .child(style::icon(key).size(px(14)).text_color(
                             to_hsla(chosen ? v.theme.panel_fg : v.theme.muted)))
                         .on_click(view_listener(
                             v.self, [choice = IconChoice{name, std::string(key)}](
                                         KorvoView& view, korvo_ui::Context& cx,
                                         const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
                               ecx.stop_propagation();
                               set_session_icon(view.settings, choice.session, choice.key);
                               // Saved at once, after the setting has changed. Only the icon
                               // choices fold afterwards, and the menu stays open.
                               view.save_settings();
                               view.overlays.session_icon_menu.reset();
                               cx.notify();
                             }));
    if (chosen) choice.bg(to_hsla(v.theme.panel));
    line.child(std::move(choice));
  }
  return line;
}

// The row's end: the busy mark, the state mark, the confirmation or the action.
Element session_row(KorvoView& v, const SessionInfo& s, bool current, bool other_running) {
  // A stopped session is dimmed: this colour serves both its icon and its label.
  const style::Rgba text = s.running ? v.theme.panel_fg : v.theme.muted;
  std::string icon(v.settings.session_icon(s.name));
  // A key from the settings for which there is no icon falls back to the default, so the button is
  // not left blank.
  if (!style::has_icon(icon)) icon = kDefaultSessionIcon;
  // The label takes the free width, and min_w_0 lets it shrink below its text's width. A long name
  // is therefore cut short instead of pushing the rename and end buttons out of the row.
  return div()
      .id(fmt::format("korvo-menu-session-{}", s.name))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(4))
      .h(px(kRowHeight))
      .px(px(4))
      .rounded(px(style::corner_radius()))
      .cursor_pointer()
      .text_size(px(v.settings.ui_font_size))
      .bg(to_hsla(current ? v.theme.panel : v.theme.sidebar_bg))
      .hover([fill = to_hsla(v.theme.panel)](korvo_ui::Style& st) { st.bg(fill); })
      .on_click(bound_listener<korvo_ui::ClickEvent, std::string>(v.self, click_row, s.name))
      .child(row_button(v, fmt::format("korvo-menu-session-icon-{}", s.name), icon, 14, text,
                        "Change icon · " + s.name)
                 .on_click(
                     bound_listener<korvo_ui::ClickEvent, std::string>(v.self, click_icon, s.name)))
      .child(div()
                 .flex_1()
                 .min_w_0()
                 .text_color(to_hsla(text))
                 .child(korvo_ui::text(session_label(v, s.name)).truncate()))
      .child(row_button(v, fmt::format("korvo-menu-session-rename-{}", s.name), "pencil", 13,
                        v.theme.muted, "Rename session (korvo only) · " + s.name)
                 .on_click(bound_listener<korvo_ui::ClickEvent, std::string>(v.self, click_rename,
                                                                             s.name)))
      .child(row_end(v, s, session_action(s, current, other_running)));
}

Element new_session_row(KorvoView& v) {
  return div()
      .id("korvo-menu-new-session")
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .h(px(kRowHeight))
      .px(px(8))
      .rounded(px(style::corner_radius()))
      .cursor_pointer()
      .text_size(px(v.settings.ui_font_size))
      .text_color(to_hsla(v.theme.panel_fg))
      .hover([fill = to_hsla(v.theme.panel)](korvo_ui::Style& s) { s.bg(fill); })
      .child(style::icon("plus").size(px(14)).text_color(to_hsla(v.theme.muted)))
      .child(korvo_ui::text("New session"))
      .on_click(view_click_action(v.self, [](KorvoView& view, korvo_ui::Context& cx) {
        // The menu is closed first, so what it had unfolded is gone before the new session is
        // begun.
        close(view);
        new_session(view, cx);
        cx.notify();
      }));
}

}  // namespace korvo::gui::palette::session_switcher
