// korvo/gui/window/root/sidebar_tip.h — two small views the element layer draws outside the tree:
// the rich tooltip card that sidebar rows, tabs and lists attach (a bold title over coloured
// lines), and the pill that follows the pointer while a Tolka row is dragged. Their owners fill
// every value; neither listens to anything.
//   row.tooltip([tip](korvo_ui::Window&) { return render_sidebar_tip(tip); });
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

// A tip's card is never wider than this; longer lines wrap.
inline constexpr float kSidebarTipMaxWidth = 420;
inline constexpr float kSidebarTipTextSize = 11;
inline constexpr float kTolkaDragHeight = 28;

struct SidebarTip {
  std::string title;  // none drawn when empty: the card holds its lines alone
  style::Rgba title_color;
  std::vector<std::pair<std::string, style::Rgba>> lines;
  style::Rgba background;
};

// What a Tolka row carries while dragged: the pill's look, and the row it stands for.
struct TolkaDrag {
  std::string label;
  style::Rgba background;
  style::Rgba text_color;
  float text_size = 12;
  std::string order_key;  // the row's key in `tolka_order`
};

// The card ("korvo-sidebar-tip"), fading in once under "korvo-sidebar-tip-enter": each tip shown
// is a new element tree, so each one fades in again.
korvo_ui::Element render_sidebar_tip(const SidebarTip& tip);

// The pill ("korvo-tolka-drag"): 28 px high whatever the label, rounded by the corner radius.
korvo_ui::Element render_tolka_drag(const TolkaDrag& drag);

}  // namespace korvo::gui
