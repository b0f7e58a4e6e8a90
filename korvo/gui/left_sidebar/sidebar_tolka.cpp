// korvo/gui/left_sidebar/sidebar_tolka.cpp — the TOLKA section: requests to talk, the daemons' chat
// agents, channels and people, in the order the person dragged them into; and the chat row they
// are drawn with, which opens its conversation or, for a request or an idle daemon, the chat tab
// of the right sidebar.
#include <string>
#include <utility>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/left_sidebar/sidebar_sections.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo/gui/tolka_rows.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/tip_tooltip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui::left_sidebar {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// The conversation a row stands for. An agent needs daemon_id plus agent_id, while a channel or
// person is found by entry_id alone and leaves the last field empty. No value means there is
// nothing to open directly, which row_spec turns into a reveal of the right sidebar.
std::optional<tolka_chat::ChatThread> thread_of(const TolkaRow& row) {
  switch (row.kind) {
    case TolkaRowKind::DaemonAgent:
      return tolka_chat::ChatThread{tolka_chat::ChatThread::Kind::Agent, row.daemon_id,
                                    row.agent_id};
    case TolkaRowKind::Channel:
      return tolka_chat::ChatThread{tolka_chat::ChatThread::Kind::Channel, row.entry_id, {}};
    case TolkaRowKind::Person:
      return tolka_chat::ChatThread{tolka_chat::ChatThread::Kind::Contact, row.entry_id, {}};
    case TolkaRowKind::Request:
    case TolkaRowKind::Daemon:
      return std::nullopt;
  }
  // The switch has no default, so a kind outside the five cases above would end here and be
  // treated as a row without a conversation.
  return std::nullopt;
}

// Takes the row by value so that its strings can be moved into the spec. After those moves id,
// order_key, label, status and detail are spent, so a new read of them belongs above.
SidebarRowSpec row_spec(const KorvoView& v, TolkaRow row) {
  SidebarRowSpec spec;
  spec.target = thread_of(row);
  // Exactly one of target and reveal is set, and the click handler of render_sidebar_agent_row
  // relies on the pair to choose where it goes.
  spec.reveal = !spec.target.has_value();
  spec.id = std::move(row.id);
  spec.order_key = std::move(row.order_key);
  spec.icon = row.icon.empty() ? style::agent_mark() : style::icon_bytes(row.icon);
  spec.title = std::move(row.label);
  spec.attention = std::move(row.status);
  spec.count = row.unread;
  spec.detail = std::move(row.detail);
  // With another dot value spec.dot keeps its default.
  if (row.dot == TolkaDot::Ok) spec.dot = v.theme.ok;
  if (row.dot == TolkaDot::Muted) spec.dot = v.theme.muted;
  return spec;
}

}  // namespace

Element render_sidebar_agent_row(KorvoView& v, const SidebarRowSpec& spec,
                                 const SidebarCells& cells) {
  // A spec without a target cannot be selected, so request and daemon rows never take the
  // highlight.
  const bool selected = spec.target && calls::chat_thread_shown(v, *spec.target);
  Element row = sidebar_row(spec.id, v)
                    .pl(px(spec.indent ? 22 : 8))
                    .text_color(to_hsla(v.theme.panel_fg));
  if (selected) row.child(selection_tracker(cells.selection));
  row.child(hover_tracker(cells));

  SidebarTip tip{spec.title, v.theme.panel_fg, {}, v.theme.panel};
  // At most one extra line: attention wins over detail, and a row with neither shows its title
  // alone.
  if (const auto& second = spec.attention ? spec.attention : spec.detail) {
    tip.lines.emplace_back(*second, v.theme.alert);
  }
  row.tooltip(tip_tooltip(std::move(tip)));

  // Attention replaces the row's own icon instead of adding a second one, so the title keeps its
  // place.
  if (spec.attention) {
    row.child(sidebar_icon_slot(style::icon_bytes("circle-alert"), v.theme.alert, 14));
  } else {
    row.child(sidebar_icon_slot(spec.icon, v.theme.muted, 14));
  }
  row.child(ellipsis_cell()
                .font_weight(spec.bold || selected ? 700 : 400)
                .child(korvo_ui::text(spec.title)));
  if (spec.count > 0) {
    row.child(style::outline_tag(std::to_string(spec.count), v.theme, sidebar_text_size(v, 2)));
  }
  if (spec.dot) row.child(div().size(px(6)).flex_none().rounded_full().bg(to_hsla(*spec.dot)));

  // Without an order key a row can be neither dragged nor dropped onto. The key is copied because
  // the closures run after this function has returned, when spec may be gone.
  if (spec.order_key) {
    const std::string key = *spec.order_key;
    TolkaDrag drag{spec.title, v.theme.panel, v.theme.panel_fg, v.settings.ui_font_size, key};
    row.on_drag(drag, [drag](korvo_ui::Window&) { return render_tolka_drag(drag); })
        .drag_over_if<TolkaDrag>([key](const TolkaDrag& d) { return d.order_key != key; },
                                 style::drop_highlight(v.theme))
        .on_drop<TolkaDrag>(
            view_listener(v.self, [key](KorvoView& v, korvo_ui::Context& cx, const TolkaDrag& d,
                                        auto&&...) { move_tolka_item(v, cx, d.order_key, key); }));
  }
  // Reveal is tested before target, and a spec with neither makes the click do nothing. Both are
  // captured by value for the same reason as the drag key.
  return std::move(row).on_click(view_click(
      v.self, [reveal = spec.reveal, target = spec.target](KorvoView& v, korvo_ui::Context& cx) {
        if (reveal) {
          reveal_in_right_sidebar(v, cx);
        } else if (target) {
          calls::open_chat_thread(v, cx, *target);
        }
      }));
}

void move_tolka_item(KorvoView& v, korvo_ui::Context& cx, const std::string& moved,
                     const std::string& target) {
  // A drop onto the dragged row itself changes nothing, and chat_social may have gone away between
  // the start of the drag and the drop.
  if (moved == target || !v.chat_social) return;
  // The keys of the current rows go along with the moved and target keys. The new order is saved,
  // then the redraw reads it back through settings.tolka_order.
  v.settings.move_in_tolka_order(tolka_keys(*v.chat_social), moved, target);
  v.save_settings();
  cx.notify();
}

std::optional<Element> render_tolka_section(KorvoView& v, const SidebarCells& cells, bool top_gap) {
  // No value leaves the section out together with its header, unlike the collapsed state below,
  // which keeps the header. The null test must come first because the second operand dereferences
  // the pointer.
  if (!v.chat_social || !tolka_section_visible(*v.chat_social)) return std::nullopt;
  Element section = div().flex().flex_col().gap(px(4)).pt(px(top_gap ? 12 : 0));
  section.child(render_sidebar_section_header(
      v, SectionHeaderSpec{"korvo-tolka-agents-toggle", "TOLKA", v.sidebar.tolka_agents_collapsed,
                           [](KorvoView& v, korvo_ui::Context& cx) {
                             v.sidebar.tolka_agents_collapsed = !v.sidebar.tolka_agents_collapsed;
                             cx.notify();
                           },
                           false, std::nullopt}));
  if (v.sidebar.tolka_agents_collapsed) return section;
  Element rows = div().flex().flex_col().gap(px(4));
  // A non-const reference lets each row be moved into row_spec; the list is not read again
  // afterwards.
  for (TolkaRow& row : tolka_rows(*v.chat_social, v.settings.tolka_order)) {
    rows.child(render_sidebar_agent_row(v, row_spec(v, std::move(row)), cells));
  }
  return std::move(section).child(style::animated_fade("korvo-tolka-agent-rows", std::move(rows)));
}

}  // namespace korvo::gui::left_sidebar
