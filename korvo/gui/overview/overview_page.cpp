#include "korvo/gui/overview/overview_page.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/overview/overview_actions.h"
#include "korvo/gui/overview/overview_agent_section.h"
#include "korvo/gui/overview/overview_chat_block.h"
#include "korvo/gui/overview/overview_github.h"
#include "korvo/gui/overview/overview_header.h"
#include "korvo/gui/overview/overview_lists.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_sections.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kSectionGap = 16;

std::int64_t wall_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Element column() { return div().flex().flex_col().gap(px(kSectionGap)); }

Element header(KorvoView& v, const OverviewLook& look) {
  const std::size_t working = static_cast<std::size_t>(std::ranges::count_if(
      v.lists.agents, [](const auto& agent) { return agent.status == kWorkingState; }));
  std::optional<std::size_t> pulls;
  if (github_gate(v.settings.github, v.settings.github_repositories, v.github)) {
    pulls = v.pages.get<OverviewPage>().pulls.size();
  }
  const std::string own_name = v.chat_social ? v.chat_social->own_name : std::string();
  return render_overview_header(look, overview_heading(own_name), overview_summary(working, pulls),
                                view_click_action(v.self, &close_overview));
}

Element composer(KorvoView& v, korvo_ui::Window& window, const OverviewLook& look) {
  const HomeState& home = v.pages.get<HomeState>();
  return div()
      .id("korvo-overview-composer")
      .flex()
      .flex_col()
      .items_center()
      .child(calls::render_home_composer(v, window))
      .when(!home.notice.empty(), [&](Element& e) {
        e.child(div()
                    .id("korvo-home-notice")
                    .pt(px(8))
                    .text_size(px(look.size(-1)))
                    .text_color(to_hsla(look.theme.muted))
                    .child(home.notice));
      });
}

}  // namespace

Element render_overview_page(KorvoView& v, korvo_ui::Window& window) {
  const auto& session = v.pages.get<session_view::SessionView>();
  if (session.is_open() && session.origin == session_view::PageOrigin::Home) {
    return session_view::render_in_window(v, window);
  }
  const OverviewLook look{v.theme, v.settings.ui_font_size};
  const std::int64_t now = wall_seconds();

  Element left = column().flex_1().min_w_0();
  for (auto& panel : render_workspace_panels(v, look)) left.child(std::move(panel));
  for (auto& panel : render_agent_panels(v, window, look, now)) left.child(std::move(panel));
  left.child(render_recent_sessions(v, look, now));

  Element content = column()
                        .id("korvo-overview-content")
                        .w_full()
                        .max_w(px(kContentWidth))
                        .px(px(24))
                        .pb(px(32))
                        .child(composer(v, window, look));
  if (auto chat = render_chat_block(v, look, now)) content.child(std::move(*chat));
  Element columns = div().flex().flex_row().gap(px(kSectionGap)).w_full().child(std::move(left));
  if (github_gate(v.settings.github, v.settings.github_repositories, v.github)) {
    columns.child(render_github_column(v, look, now));
  }
  content.child(std::move(columns));

  return div()
      .id("korvo-overview-scroll")
      .size_full()
      .overflow_y_scroll()
      .track_scroll(v.pages.get<OverviewPage>().scroll)
      .flex()
      .flex_col()
      .items_center()
      .bg(to_hsla(v.theme.bg))
      .child(header(v, look))
      .child(std::move(content));
}

}  // namespace korvo::gui::overview
