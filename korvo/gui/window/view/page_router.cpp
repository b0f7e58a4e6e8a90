#include "korvo/gui/window/view/page_router.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/daemon_setup/daemon_setup_page.h"
#include "korvo/gui/database/db_browser.h"
#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_upkeep.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_slots.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// The word that stands in for the application's logo, which the program does not carry yet.
constexpr float kLogoWordStep = 17;
constexpr float kMinLogoTextSize = 8;
constexpr float kFramePadding = 8;

// The home page: the composer under the application's name, and the notice under it.
Element home_page(KorvoView& v, korvo_ui::Window& window) {
  const float size = v.settings.ui_font_size;
  return div()
      .id("korvo-home-scroll")
      .size_full()
      .overflow_y_scroll()
      .flex()
      .flex_col()
      .items_center()
      .child(div()
                 .id("korvo-home-logo")
                 .text_size(px(std::max(size + kLogoWordStep, kMinLogoTextSize)))
                 .font_weight(700)
                 .child("korvo"))
      .child(render_home_composer(v, window))
      .when(!v.pages.home.notice.empty(), [&](Element& e) {
        e.child(div()
                    .id("korvo-home-notice")
                    .pt(px(8))
                    .text_size(px(std::max(size - 1, kMinLogoTextSize)))
                    .text_color(to_hsla(v.theme.muted))
                    .child(v.pages.home.notice));
      });
}

Element page_content(Page page, KorvoView& v, korvo_ui::Window& window, const PageLayout& layout) {
  switch (page) {
    case Page::InstallDasko:
      return render_daemon_setup_page(v);
    case Page::Overview:
      return render_overview_page(v, window);
    case Page::Home:
      return home_page(v, window);
    case Page::Tasks:
    case Page::Orchestration:
      return render_tasks_page(v, window);
    case Page::Mission: {
      const float width =
          v.split_axis == SplitAxis::SideBySide ? layout.side_width : layout.full_width;
      return render_mission_page(v, window, std::max(width - kMissionInset, 0.0f));
    }
    case Page::Automations:
      return render_automations_page(v, window);
    case Page::Chat:
      return render_chat_page(v, window);
    case Page::Github:
      return render_github_page(v, window);
    case Page::Search:
      if (v.page_flags.agent_session_open && v.page_flags.agent_session_id) {
        return render_agent_session_page(v, window);
      }
      return render_search_page(v, window);
    case Page::Stats:
      return render_stats_page(v, window);
    case Page::Process:
      return render_process_page(v, window);
    case Page::Database:
      return render_database_page(v, window);
    case Page::Settings:
      return render_settings_page(v, window);
    case Page::Panes:
      break;
  }
  return div();
}

bool is_framed(Page page) {
  switch (page) {
    case Page::InstallDasko:
    case Page::Overview:
    case Page::Home:
    case Page::Chat:
    case Page::Settings:
    case Page::Panes:
      return false;
    default:
      return true;
  }
}

}  // namespace

Page select_page(const KorvoView& v) {
  const PageFlags& f = v.page_flags;
  if (v.daemon_missing && !v.session_attached && !v.endpoint) return Page::InstallDasko;
  if (f.overview_open) return Page::Overview;
  if (v.pages.home.open) return Page::Home;
  if (f.tasks_open) return f.tasks_board ? Page::Orchestration : Page::Tasks;
  if (f.mission_open) return Page::Mission;
  if (f.automations_open) return Page::Automations;
  if (f.chat_page_open) return Page::Chat;
  if (f.github_page_open) return Page::Github;
  if (f.search_open) return Page::Search;
  if (f.stats_open) return Page::Stats;
  if (f.process_open) return Page::Process;
  if (f.database_open) return Page::Database;
  if (v.settings_open) return Page::Settings;
  return Page::Panes;
}

std::string page_element_id(Page page) {
  switch (page) {
    case Page::InstallDasko:
      return "korvo-page-install-dasko";
    case Page::Overview:
      return "korvo-page-overview";
    case Page::Home:
      return "korvo-page-home";
    case Page::Tasks:
      return "korvo-page-tasks";
    case Page::Orchestration:
      return "korvo-page-orchestration";
    case Page::Mission:
      return "korvo-page-mission";
    case Page::Automations:
      return "korvo-page-automations";
    case Page::Chat:
      return "korvo-page-tolka";
    case Page::Github:
      return "korvo-page-github";
    case Page::Search:
      return "korvo-page-search";
    case Page::Stats:
      return "korvo-page-stats";
    case Page::Process:
      return "korvo-page-process";
    case Page::Database:
      return "korvo-page-database";
    case Page::Settings:
      return "korvo-page-settings";
    case Page::Panes:
      break;
  }
  return {};
}

Element render_page(KorvoView& v, korvo_ui::Window& window, Element pane_area,
                    const PageLayout& layout, const WindowBackground& background) {
  const Page page = select_page(v);
  if (page == Page::Panes) {
    return div().id("korvo-main-panes").size_full().child(std::move(pane_area));
  }
  const std::string id = page_element_id(page);
  Element content = page_content(page, v, window, layout);
  if (page == Page::Settings) {
    // The settings page slides in on its own and is not framed.
    return style::animated_slide(id, div().id(id).size_full().child(std::move(content)));
  }
  if (!is_work_page(page)) pane_area = div();
  return page_frame(v, id, std::move(content), std::move(pane_area), layout, is_framed(page),
                    background);
}

Element page_frame(const KorvoView& v, const std::string& id, Element content, Element pane_area,
                   const PageLayout& layout, bool framed, const WindowBackground& background) {
  Element page = std::move(content);
  if (framed) {
    // The card's panel lets the desktop through as much as the window does.
    const float panel_alpha = background.translucent ? std::clamp(background.opacity, 0.0f, 1.0f)
                                                     : 1.0f;
    page = div()
               .size_full()
               .p(px(kFramePadding))
               .bg(to_hsla(background.pane_bg))
               .child(div()
                          .size_full()
                          .overflow_hidden()
                          .rounded(px(style::corner_radius()))
                          .border_1()
                          .border_color(to_hsla(v.theme.border))
                          .bg(to_hsla(v.theme.panel.with_alpha_scaled(panel_alpha)))
                          .child(std::move(page)));
  }
  const bool split = v.split_axis != SplitAxis::None && work_page_open(v);
  if (!split) {
    return style::animated_fade(id, div().id(id).size_full().child(std::move(page)));
  }
  const bool side = v.split_axis == SplitAxis::SideBySide;
  Element holder = div().id("korvo-work-page").flex_shrink_0().child(std::move(page));
  if (side) {
    holder.w(px(layout.side_width)).h_full();
  } else {
    holder.h(px(layout.stacked_height)).w_full();
  }
  Element row = div().id(id).size_full().flex().child(std::move(holder)).child(
      div().id("korvo-work-panes").flex_1().min_w_0().min_h_0().child(std::move(pane_area)));
  if (side) {
    row.flex_row();
  } else {
    row.flex_col();
  }
  return style::animated_fade(id, std::move(row));
}

bool is_work_page(Page page) {
  return page == Page::Tasks || page == Page::Orchestration || page == Page::Mission ||
         page == Page::Automations;
}

bool work_page_open(const KorvoView& v) {
  return v.page_flags.tasks_open || v.page_flags.mission_open || v.page_flags.automations_open;
}

void close_transient_ui(KorvoView& v) {
  v.page_flags = PageFlags{};
  v.pages.session.close();
  v.settings_open = false;
  v.pages.home.open = false;
  v.pages.home.active = false;
  v.pages.home.notice.clear();
  home::close_dropdown(v.pages.home);
  v.database->reset();
  automations::reset(v.pages.automations);
  tasks::reset(v.pages.tasks);
  v.pages.task_compose.clear();
  v.pages.mission.close();
  v.editing.feed_url = false;
  v.editing.relay = RelayField::None;
}

void show_overview(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  // The agent picker opens the home prompt, which the overview embeds.
  open_agent_picker(v, cx);
  v.page_flags.overview_open = true;
  v.pages.overview.refreshed_at.reset();
  v.pages.overview.chats = v.shell.ports().chat->chat_summaries();
  v.pages.overview.opened_at = cx.app().now();
  if (v.settings.index_agents) {
    spawn_index_update(v);
    read_session_index(v);
  }
  refresh_overview_now(v, cx);
  cx.notify();
}

}  // namespace korvo::gui
