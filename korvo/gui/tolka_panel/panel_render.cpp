// korvo/gui/tolka_panel/panel_render.cpp — the panel's element tree, top to bottom: the header,
// then a scrolling body with the online row, the hint or this device's section, the start error,
// the contacts section's place, the channels with the new-channel form, and the status line.
#include <fmt/format.h>

#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/labelled_field.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/switch.h"
#include "korvo/gui/text_input/form_field.h"
#include "korvo/gui/tolka_panel/panel_frame.h"
#include "korvo/gui/tolka_panel/panel_texts.h"
#include "korvo/gui/tolka_panel/tolka_panel.h"
#include "korvo/settings.h"
#include "korvo_ui/window.h"

namespace korvo::gui::tolka_panel {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;
using style::to_hsla;
using panel_frame::button;
using panel_frame::hint;
using panel_frame::panel_click;

// Sits outside the scrolling body and may not shrink, so the title and introduction stay in view
// however long the lists grow.
Element header(const Frame& f) {
  return div()
      .id("korvo-tolka-header")
      .flex()
      .flex_col()
      .gap(px(4))
      .px(rem(0.75))
      .pt(rem(0.75))
      .pb(rem(0.5))
      .flex_shrink_0()
      .child(style::section_title(f.theme, std::string(kTitle), sized(f.size, 2))
                 .id("korvo-tolka-title"))
      .child(hint(f, "korvo-tolka-intro", kIntroduction));
}

// Drawn whether online or not, as this switch is the way from one state to the other.
Element online_row(const Frame& f) {
  const bool online = f.snapshot.online;
  return div()
      .id("korvo-tolka-online")
      .flex()
      .items_center()
      .gap(rem(0.5))
      .child(korvo_ui::text(std::string(kReachable))
                 .id("korvo-tolka-reachable-label")
                 .flex_1()
                 .min_w_0()
                 .text_color(to_hsla(f.theme.fg)))
      .child(style::switch_control("korvo-tolka-reachable", online, f.theme)
                 .on_click(panel_click(f.self, [online](TolkaPanel& p) {
                   // Passes the state this frame showed, not the wanted one: pressing a switch
                   // drawn as off calls toggle_online(false). Capturing the value ties the press
                   // to what the user saw, even if the snapshot has changed since.
                   p.toggle_online(online);
                 })));
}

// Called only while online, yet the id can still be absent, so each use below allows for that.
Element device_section(const Frame& f) {
  const std::optional<std::string>& id = f.snapshot.device_id;
  Element id_text = korvo_ui::text(device_id_text(id))
                        .id("korvo-tolka-device-id")
                        .flex_1()
                        .min_w_0()
                        .overflow_hidden()
                        .whitespace_nowrap()
                        .text_ellipsis()
                        .font_family(f.settings.terminal_font)
                        .text_color(to_hsla(f.theme.fg));
  // A narrow panel cuts the id off with an ellipsis, and the tooltip gives it whole. With no id,
  // or an empty one, there is nothing more to show and none is attached.
  if (id && !id->empty()) id_text.tooltip(f.panel.tooltip_for(*id));
  // A copy for the click handler, which outlives this frame's snapshot reference. The button is
  // drawn without an id too, and copy_device_id then receives an empty string.
  const std::string shown = id.value_or("");
  return div()
      .id("korvo-tolka-device")
      .flex()
      .flex_col()
      .gap(px(6))
      .child(style::muted_label(f.theme, std::string(kThisDevice), sized(f.size, -2)))
      .child(div()
                 .flex()
                 .items_center()
                 .gap(rem(0.5))
                 .child(std::move(id_text))
                 .child(button(f, "korvo-tolka-copy-id", kCopyId, style::ButtonKind::Secondary)
                            .on_click(panel_click(f.self, [shown](TolkaPanel& p) {
                              p.copy_device_id(shown);
                            }))))
      .child(hint(f, "korvo-tolka-device-hint", kDeviceHint));
}

// The two texts are stacked in a column that may shrink below its content, so a long name or
// member list ends in an ellipsis instead of pushing the Leave button out. The handler copies just
// the channel id, since the row belongs to the snapshot.
Element channel_row(const Frame& f, const chat_rows::ChannelRow& row) {
  const auto& channel = row.channel;
  return div()
      .id(fmt::format("korvo-tolka-channel-{}", channel.id))
      .flex()
      .items_center()
      .gap(rem(0.5))
      .child(div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w_0()
                 .child(korvo_ui::text("#" + channel.name)
                            .min_w_0()
                            .overflow_hidden()
                            .whitespace_nowrap()
                            .text_ellipsis()
                            .text_color(to_hsla(f.theme.fg)))
                 .child(korvo_ui::text(members_line(f.snapshot.contacts, channel.members))
                            .min_w_0()
                            .overflow_hidden()
                            .whitespace_nowrap()
                            .text_ellipsis()
                            .text_size(px(sized(f.size, -1)))
                            .text_color(to_hsla(f.theme.muted))))
      .child(button(f, fmt::format("korvo-tolka-leave-{}", channel.id), kLeave,
                    style::ButtonKind::Ghost)
                 .on_click(panel_click(f.self, [id = channel.id](TolkaPanel& p) { p.leave(id); })));
}

// Name and ticked members live in the panel's state, not in the snapshot, so a new snapshot or a
// redraw does not reset a half-filled form.
Element new_channel_form(const Frame& f) {
  style::Appearance appearance;
  appearance.ui_font_family = f.settings.ui_font;
  const auto& field = f.panel.state().inputs[TolkaPanel::kChannel];
  f.window.observe(field);
  Element form = div().id("korvo-tolka-new-channel").flex().flex_col().gap(px(6));
  form.child(style::labelled_field(
      "korvo-tolka-channel-name", kNewChannel, f.theme,
      text_input::render_field(field, f.window, "korvo-tolka-channel-name-field", true, f.theme,
                               korvo_ui::TextStyle{}, style::system_font_name(appearance),
                               f.size),
      sized(f.size, -2)));
  const auto& picked = f.panel.state().members;
  // Only people are offered as members; agents are in a separate list that is not read here. Each
  // tick goes through toggle_member by id, and the next drawing reads it back from the picked set.
  for (const auto& contact : f.snapshot.contacts) {
    const std::string& id = contact.contact.id;
    form.child(style::checkbox(fmt::format("korvo-tolka-channel-member-{}", id),
                               picked.contains(id), contact.contact.name, f.theme,
                               sized(f.size, -1))
                   .on_click(panel_click(f.self, [id](TolkaPanel& p) { p.toggle_member(id); })));
  }
  // The click passes neither the name nor the members, as both are already in the panel's state.
  form.child(div().flex().child(
      button(f, "korvo-tolka-create-channel", kCreate, style::ButtonKind::Primary)
          .on_click(panel_click(f.self, [](TolkaPanel& p) { p.submit_create_channel(); }))));
  return form;
}

// The form follows the list in any case, so with no channels yet the hint stands right above the
// way to make one.
Element channels_section(const Frame& f) {
  Element section = div()
                        .id("korvo-tolka-channels")
                        .flex()
                        .flex_col()
                        .gap(px(8))
                        .child(style::muted_label(f.theme, std::string(kChannels),
                                                  sized(f.size, -2)));
  if (f.snapshot.channel_rows.empty()) section.child(hint(f, "korvo-tolka-no-channels", kNoChannels));
  for (const auto& row : f.snapshot.channel_rows) section.child(channel_row(f, row));
  section.child(new_channel_form(f));
  return section;
}

// An action's error, the copy notice and the snapshot all compete for this one line. status_line
// picks the text and says whether it is muted or an alert, so the order of precedence is not
// decided here.
Element status_line_element(const Frame& f) {
  const StatusLine line = status_line({.action_error = f.panel.state().outcome,
                                       .copy_notice = f.panel.state().notice,
                                       .snapshot = f.snapshot});
  // The minimum height keeps the line's place when the text is empty, so the content does not jump
  // when a message comes or goes. At a text size of 12, 1.3 times that holds 15.6 pixels.
  return korvo_ui::text(line.text)
      .id("korvo-tolka-status")
      .min_h(px(sized(f.size, -1) * 1.3f))
      .text_size(px(sized(f.size, -1)))
      .text_color(to_hsla(line.muted ? f.theme.muted : f.theme.alert));
}

}  // namespace

// Gives the free functions above a way to the tooltip port, since Frame hands them the panel and
// not its ports.
std::function<korvo_ui::Element(korvo_ui::Window&)> TolkaPanel::tooltip_for(std::string text) {
  return ports_.tooltip(std::move(text));
}

korvo_ui::Element TolkaPanel::render(korvo_ui::Window& window, korvo_ui::Context&) {
  const settings::Settings& settings = ports_.settings();
  // The frame mostly holds references and is good for this call only; click handlers must capture
  // self and copies of values, never the frame. The snapshot pointer is dereferenced directly, so
  // one must be set before the first drawing. Every section reads that same snapshot, which keeps
  // them consistent with each other.
  const Frame f{*this, self_, window, *last_snapshot_, theme_copy_, settings,
                settings.ui_font_size};
  Element body = div()
                     .id("korvo-tolka-scroll")
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_h_0()
                     .overflow_y_scroll()
                     .gap(rem(0.75))
                     .px(rem(0.75))
                     .pb(rem(0.75))
                     .child(online_row(f));
  // Offline, a hint takes the place of the device section, and the contacts and channels are left
  // out further down.
  if (f.snapshot.online) {
    body.child(device_section(f));
  } else {
    body.child(hint(f, "korvo-tolka-online-hint", kTurnOnHint));
  }
  // Not tied to the online flag, so a failed start is still explained when the panel is offline.
  if (f.snapshot.start_error) {
    body.child(korvo_ui::text(*f.snapshot.start_error)
                   .id("korvo-tolka-start-error")
                   .text_size(px(sized(f.size, -1)))
                   .text_color(to_hsla(f.theme.alert)));
  }
  // A second test of the same flag, apart from the first, so that the start error lands between
  // the device section and the contacts.
  if (f.snapshot.online) {
    body.child(render_contacts(f));
    body.child(channels_section(f));
  }
  // Added in both states, so the outcome of an action has a place to show even when offline.
  body.child(status_line_element(f));

  Element root = div()
                     .id("korvo-tolka-panel")
                     .track_focus(form_.focus)
                     .flex()
                     .flex_col()
                     .size_full()
                     .min_h_0()
                     .on_key_down([self = self_](const korvo_ui::KeyDownEvent& e,
                                                 korvo_ui::EventContext& ecx) {
                       // The handler holds the panel weakly, so the element tree does not keep it
                       // alive. If the panel is gone, the key is left for others to handle.
                       auto panel = self.upgrade();
                       if (!panel) return;
                       // update hands back what the inner function returns, here whether the panel
                       // used the key.
                       const bool taken = panel->update([&](TolkaPanel& p, korvo_ui::Context&) {
                         return p.on_key_down(ecx.window(), e.keystroke);
                       });
                       // Stopped only when the panel used the key, such as Enter in the contact
                       // name field; any other key travels on to the handlers outside.
                       if (taken) ecx.stop_propagation();
                     })
                     .child(header(f))
                     .child(std::move(body));
  // The font is applied once, to the finished root, rather than section by section. The device id
  // and the contacts' id lines name the terminal font themselves.
  return ports_.with_ui_font(std::move(root), settings);
}

}  // namespace korvo::gui::tolka_panel
