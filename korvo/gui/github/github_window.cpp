/*
 * Connects the GitHub page to the window in both directions. On each render the view's settings,
 * account state and page record are gathered into the inputs of a renderer that does not see the
 * view; a press comes back as a command, which is run against the view. The page record made by
 * make_window_records holds the open flag and the route stack, and the other functions look it up
 * there. Its open flag decides whether the page reports its id to the main area.
 */
#include "korvo/gui/github/github_window.h"

#include <variant>

#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_page_actions.h"
#include "korvo/gui/github/github_page_render.h"
#include "korvo/gui/github/github_texts.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::github {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<GithubPage>().open ? "korvo-page-github" : "";
}

// The renderer's sizes: body at U, code and small text at U − 1. Headings scale from the body.
markdown::MarkdownLook markdown_look(const KorvoView& v) {
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  appearance.ui_font_size = v.settings.ui_font_size;
  const float body = at_least_8(v.settings.ui_font_size);
  // One is subtracted before at_least_8 is applied, so the limit holds for the reduced size itself
  // and not just for the setting.
  const float small = at_least_8(v.settings.ui_font_size - 1);
  return {v.theme, markdown::TextSizes{body, small, small},
          style::system_font_name(appearance).family, v.settings.terminal_font,
          style::corner_radius()};
}

void run_command(KorvoView& v, korvo_ui::Context& cx, const GithubCommand& command) {
  GithubPage& page = v.pages.get<GithubPage>();
  // There is no catch-all handler, so a command type added to GithubCommand does not compile until
  // it is handled here.
  std::visit(korvo_client::Overloaded{
                 [&](const BackPressed&) { github_back(v, cx); },
                 [&](const PinPressed& c) {
                   toggle_pin(v, c.repo);
                   cx.notify();
                 },
                 [&](const RefreshPressed&) { github_reload(v, cx); },
                 [&](const CopyLinkPressed&) { copy_link(v, cx); },
                 [&](const OpenLinkPressed&) { open_link(v); },
                 [&](const TabChosen& c) { select_tab(v, cx, c.tab); },
                 [&](const RetryPressed&) {
                   // back() on an empty stack is undefined behaviour, so a retry with no route on
                   // show does nothing.
                   if (page.stack.empty()) return;
                   reset_detail(page);
                   github_fetch_detail(v, cx, page.stack.back(), true);
                   cx.notify();
                 },
                 [&](const RouteOpened& c) {
                   // The route goes onto the page before github_refresh, which is not given the
                   // route and has to find it in the page record.
                   open(page, c.route, false);
                   github_refresh(v, cx);
                   cx.notify();
                 },
                 [&](const RunOpened& c) {
                   // The url comes from gh, and the desktop would open other schemes too.
                   if (is_web_link(c.url)) v.desktop->open_url(c.url);
                 },
             },
             command);
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window&, const PageLayout& layout) {
  const GithubPage& page = v.pages.get<GithubPage>();
  const PageArea area = page_area(v, layout);
  // GithubInputs keeps a reference to this look, so it is a local that lives until render_github
  // returns. An element that needs it afterwards has to copy what it uses.
  const markdown::MarkdownLook bodies = markdown_look(v);
  return render_github({
      .look = {v.theme, v.settings.ui_font_size, page.clock ? page.clock() : unix_now()},
      .markdown = bodies,
      .page = page,
      .account = v.github,
      .pinned = v.settings.github_pinned,
      .width = area.width,
      .height = area.height,
      .on =
          [self = v.self](GithubCommand command, korvo_ui::EventContext&) {
            // A press comes after this frame, when the view may be gone, so the sink holds a
            // handle instead of `v`. The update passes in the view and context to use; the inner
            // `v` deliberately hides the outer one.
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  });
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<GithubPage>(); }

MainAreaPage main_area_page() { return {.open_id = &open_id, .render = &render}; }

// Clears just the open flag. The record itself, with its stack and lists, stays in place.
void reset_window(KorvoView& v) { v.pages.get<GithubPage>().open = false; }

}  // namespace korvo::gui::github
