// korvo/gui/settings/updates_section.cpp — ABOUT KORVO's body: the release channel, the feed URL
// override of a preview channel, checking on launch, the client's version and a check now. Every
// change is saved at once and handed to the window's updater (set_update_channel); the check runs
// on the updater and its window.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/segmented.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/shell/update_check.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

constexpr float kFeedFieldHeight = 28;

bool preview_chosen(const KorvoView& v) {
  return updater::is_preview_channel(v.settings.update_channel);
}

bool override_saved(const KorvoView& v) {
  const auto& url = v.settings.update_feed_url;
  return url && url->find_first_not_of(" \t\n\r\f\v") != std::string::npos;
}

// The client's version as the updater reads it: the package's, or 0.0.0 when it does not parse.
std::string client_version() {
  const auto version = updater::parse_version(updater::kRunningVersion);
  return version ? version->to_string() : std::string("0.0.0");
}

Element channel_option(KorvoView& v, bool preview) {
  const char* word = preview ? "preview" : "stable";
  return style::segment(fmt::format("korvo-update-channel-{}", word), word,
                        preview == preview_chosen(v), true, v.theme, text_size(v, 2))
      .on_click(view_click(v.self, [preview](KorvoView& v, korvo_ui::Context& cx) {
        v.settings.update_channel = preview ? "preview" : "stable";
        if (!preview) {
          v.settings.update_feed_url.reset();
          v.pages.get<SettingsEditing>().feed_url = false;
        }
        set_update_channel(v, cx);
      }));
}

Element channel_row(KorvoView& v) {
  return div()
      .flex()
      .items_center()
      .justify_between()
      .child(div()
                 .text_size(px(v.settings.ui_font_size))
                 .text_color(to_hsla(v.theme.panel_fg))
                 .child(text("Update channel")))
      .child(style::segment_track(v.theme)
                 .child(channel_option(v, false))
                 .child(channel_option(v, true)));
}

// What the feed field holds while it is not edited: the saved override, or the feed the updater
// would read without one.
Element feed_shown(const KorvoView& v) {
  Element shown = div().flex_1().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis();
  if (override_saved(v)) {
    return std::move(shown)
        .text_color(to_hsla(v.theme.fg))
        .child(text(*v.settings.update_feed_url));
  }
  const auto feed = updater::FeedConfig::resolve(v.settings.update_channel, std::nullopt);
  return std::move(shown)
      .text_color(to_hsla(v.theme.muted))
      .child(text(fmt::format("Default · manifest {}", updater::feed_url_for(feed))));
}

Element feed_field(KorvoView& v, korvo_ui::Window& window) {
  const bool editing = v.pages.get<SettingsEditing>().feed_url;
  Element field = div()
                      .id("korvo-update-feed")
                      .flex()
                      .items_center()
                      .flex_1()
                      .min_w_0()
                      .h(px(kFeedFieldHeight))
                      .px(rem(0.5))
                      .rounded(px(8))
                      .bg(to_hsla(v.theme.panel_dim))
                      .border_1()
                      .border_color(to_hsla(editing ? v.theme.border_strong : v.theme.border))
                      .text_size(px(text_size(v, 2)));
  if (editing) {
    return std::move(field).child(div().flex_1().min_w_0().child(
        text_input::render_text_input(v.pages.get<SettingsWindow>().feed_url, window)));
  }
  return std::move(field)
      .cursor_pointer()
      .child(feed_shown(v))
      // On the click, not the press: the press ends by focusing the view, after its listeners.
      .on_click(view_click_action(v.self, &begin_feed_url_edit));
}

Element feed_block(KorvoView& v, korvo_ui::Window& window) {
  const bool editing = v.pages.get<SettingsEditing>().feed_url;
  Element row = div().flex().items_center().gap(rem(0.5)).child(feed_field(v, window));
  if (editing) {
    row.child(page_button(v, "korvo-update-feed-save", "Save", style::ButtonKind::Secondary,
                          text_size(v, 2), kFeedFieldHeight, 12)
                  .on_click(view_click_action(v.self, &apply_feed_url_input)));
  } else if (override_saved(v)) {
    row.child(page_button(v, "korvo-update-feed-reset", "Use Default", style::ButtonKind::Primary,
                          text_size(v, 2), kFeedFieldHeight, 12)
                  .on_click(view_click_action(v.self, &reset_feed_url)));
  }
  return style::animated_fade("korvo-update-feed-override",
                              div()
                                  .id("korvo-update-feed-override")
                                  .flex()
                                  .flex_col()
                                  .gap(rem(0.25))
                                  .child(div()
                                             .text_size(px(text_size(v, 2)))
                                             .text_color(to_hsla(v.theme.muted))
                                             .child(text("Feed URL override")))
                                  .child(std::move(row)));
}

Element version_row(KorvoView& v) {
  return div()
      .flex()
      .items_center()
      .justify_between()
      .child(div()
                 .flex()
                 .items_center()
                 .gap(rem(0.5))
                 .child(div().text_color(to_hsla(v.theme.muted)).child(text("Version")))
                 .child(div()
                            .id("korvo-update-version")
                            .text_color(to_hsla(v.theme.fg))
                            .child(text(client_version()))))
      .child(page_button(v, "korvo-update-check-now", "Check for Updates",
                         style::ButtonKind::Primary, text_size(v, 2))
                 .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                   with_updater(v);
                   cx.notify();
                 })));
}

}  // namespace

Element render_updates_section(KorvoView& v, korvo_ui::Window& window) {
  Element body = div().flex().flex_col().gap(rem(0.75)).px(rem(0.75)).child(channel_row(v));
  if (preview_chosen(v)) body.child(feed_block(v, window));
  body.child(style::checkbox("korvo-update-auto-check", v.settings.auto_check_updates,
                             "Check for updates on launch", v.theme, text_size(v, 1))
                 .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                   v.settings.auto_check_updates = !v.settings.auto_check_updates;
                   set_update_channel(v, cx);
                 })));
  return std::move(body).child(version_row(v));
}

}  // namespace korvo::gui::settings_page
