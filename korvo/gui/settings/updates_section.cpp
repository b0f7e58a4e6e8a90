// korvo/gui/settings/updates_section.cpp — ABOUT KORVO's body: the release channel, the feed URL
// override of a preview channel, checking on launch, the client's version and a check now. Every
// change is saved at once and handed to the window's updater (set_update_channel); the check runs
// on the updater and its window.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/segmented.h"
#include "korvo/gui/updater/feed.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// Shared by the field and the button beside it, so that the two line up in their row.
constexpr float kFeedFieldHeight = 28;

// Asks the updater instead of comparing with "preview", because other words, such as "nightly",
// name a preview channel too.
bool preview_chosen(const settings::Settings& s) {
  return updater::is_preview_channel(s.update_channel);
}

// An override of nothing but whitespace counts as none: for " \t" the field shows the default line
// and no Use Default button appears. The test of `url` has to come first, since the optional may
// be empty.
bool override_saved(const settings::Settings& s) {
  const auto& url = s.update_feed_url;
  return url && url->find_first_not_of(" \t\n\r\f\v") != std::string::npos;
}

// The client's version as the updater reads it: the package's, or 0.0.0 when it does not parse.
std::string client_version() {
  // The version goes through the parser and back, so the row shows the parsed form and not the raw
  // constant.
  const auto version = updater::parse_version(updater::kRunningVersion);
  return version ? version->to_string() : std::string("0.0.0");
}

// One half of the two-way switch. A segment is selected when its own side equals the saved one: on
// a stable channel the stable segment compares false with false and lights up, while the preview
// one compares true with false. Exactly one is therefore lit, even for a channel word that neither
// segment carries, such as "nightly".
Element channel_option(const SettingsInputs& in, bool preview) {
  const char* word = preview ? "preview" : "stable";
  return style::segment(fmt::format("korvo-update-channel-{}", word), word,
                        preview == preview_chosen(in.settings), true, in.look.theme,
                        text_size(in.look, 2))
      .on_click(on_press(in, ChannelChosen{preview}));
}

Element channel_row(const SettingsInputs& in) {
  return div()
      .flex()
      .items_center()
      .justify_between()
      .child(div()
                 .text_size(px(in.look.ui_size))
                 .text_color(to_hsla(in.look.theme.panel_fg))
                 .child(text("Update channel")))
      .child(style::segment_track(in.look.theme)
                 .child(channel_option(in, false))
                 .child(channel_option(in, true)));
}

// What the feed field holds while it is not edited: the saved override, or the feed the updater
// would read without one.
Element feed_shown(const SettingsInputs& in) {
  Element shown = div().flex_1().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis();
  if (override_saved(in.settings)) {
    // Dereferencing is allowed here because override_saved has already found a value.
    return std::move(shown)
        .text_color(to_hsla(in.look.theme.fg))
        .child(text(*in.settings.update_feed_url));
  }
  // The nullopt takes the place of the saved override. KORVO_UPDATE_FEED_URL can still change the
  // answer, and since the feed is resolved at each draw, the line follows the variable at the next
  // redraw.
  const auto feed = updater::FeedConfig::resolve(in.settings.update_channel, std::nullopt);
  return std::move(shown)
      .text_color(to_hsla(in.look.theme.muted))
      .child(text(fmt::format("Default · manifest {}", updater::feed_url_for(feed))));
}

// The same box in two states. While editing it holds the text input, has a stronger border and
// carries no click listener, so a click into the text does not begin the edit again. Otherwise it
// shows the current feed, and a click begins the edit.
Element feed_field(const SettingsInputs& in) {
  const style::Theme& t = in.look.theme;
  const bool editing = in.editing.feed_url;
  Element field = div()
                      .id("korvo-update-feed")
                      .flex()
                      .items_center()
                      .flex_1()
                      .min_w_0()
                      .h(px(kFeedFieldHeight))
                      .px(rem(0.5))
                      .rounded(px(8))
                      .bg(to_hsla(t.panel_dim))
                      .border_1()
                      .border_color(to_hsla(editing ? t.border_strong : t.border))
                      .text_size(px(text_size(in.look, 2)));
  if (editing) {
    return std::move(field).child(div().flex_1().min_w_0().child(in.feed_url->element()));
  }
  return std::move(field)
      .cursor_pointer()
      .child(feed_shown(in))
      // On the click, not the press: the press ends by focusing the view, after its listeners.
      .on_click(on_press(in, FeedEditBegun{}));
}

// The field with at most one button. Save shows during an edit, even when an override is already
// saved; Use Default shows only outside an edit and only when there is an override to drop. With
// neither, the field takes the row alone.
Element feed_block(const SettingsInputs& in) {
  const bool editing = in.editing.feed_url;
  Element row = div().flex().items_center().gap(rem(0.5)).child(feed_field(in));
  if (editing) {
    // child adds to `row` in place, so its return value can be dropped here and below.
    row.child(page_button(in.look, "korvo-update-feed-save", "Save", style::ButtonKind::Secondary,
                          text_size(in.look, 2), kFeedFieldHeight, 12)
                  .on_click(on_press(in, FeedSaved{})));
  } else if (override_saved(in.settings)) {
    row.child(page_button(in.look, "korvo-update-feed-reset", "Use Default",
                          style::ButtonKind::Primary, text_size(in.look, 2), kFeedFieldHeight, 12)
                  .on_click(on_press(in, FeedReset{})));
  }
  return style::animated_fade("korvo-update-feed-override",
                              div()
                                  .id("korvo-update-feed-override")
                                  .flex()
                                  .flex_col()
                                  .gap(rem(0.25))
                                  .child(div()
                                             .text_size(px(text_size(in.look, 2)))
                                             .text_color(to_hsla(in.look.theme.muted))
                                             .child(text("Feed URL override")))
                                  .child(std::move(row)));
}

Element version_row(const SettingsInputs& in) {
  const style::Theme& t = in.look.theme;
  return div()
      .flex()
      .items_center()
      .justify_between()
      .child(div()
                 .flex()
                 .items_center()
                 .gap(rem(0.5))
                 .child(div().text_color(to_hsla(t.muted)).child(text("Version")))
                 .child(div()
                            .id("korvo-update-version")
                            .text_color(to_hsla(t.fg))
                            .child(text(client_version()))))
      .child(page_button(in.look, "korvo-update-check-now", "Check for Updates",
                         style::ButtonKind::Primary, text_size(in.look, 2))
                 .on_click(on_press(in, UpdateCheckPressed{})));
}

}  // namespace

// Draws from `in` alone: the controls only send actions through on_press, and a change appears
// when the section is rendered again with the new settings. A control that kept its own state here
// could disagree with what was saved.
Element render_updates_section(const SettingsInputs& in) {
  Element body = div().flex().flex_col().gap(rem(0.75)).px(rem(0.75)).child(channel_row(in));
  // On a stable channel the feed block is left out altogether, so an override can be seen and
  // edited only while a preview channel is chosen.
  if (preview_chosen(in.settings)) body.child(feed_block(in));
  body.child(style::checkbox("korvo-update-auto-check", in.settings.auto_check_updates,
                             "Check for updates on launch", in.look.theme, text_size(in.look, 1))
                 .on_click(on_press(in, SwitchToggled{SettingSwitch::AutoCheckUpdates})));
  return std::move(body).child(version_row(in));
}

}  // namespace korvo::gui::settings_page
