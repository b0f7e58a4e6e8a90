// korvo/gui/settings/paired_devices.cpp — PAIRED DEVICES: each device the service trusts, by its
// label or the start of its endpoint id, with its level and the day it paired. A level can only be
// lowered (its segments below the current one) and Unpair acts at once; a service whose device
// list its command line fixes shows the rows alone.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/mission/formats.h"
#include "korvo/gui/settings/remote_access_parts.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/segmented.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_client::agent_service::AgentDevice;
using korvo_client::agent_service::AgentStatus;
using korvo_client::agent_service::Level;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// Characters of the endpoint id shown for a device without a label.
constexpr std::size_t kShortId = 8;
// Lowest to highest, and matched by index with the labels below: a level added or moved in one
// array must be added or moved in the other. The segment words are not those of level_label, which
// names Operate "Can start work".
constexpr Level kLevels[] = {Level::View, Level::Control, Level::Operate};
constexpr const char* kSegmentLabels[] = {"View", "Control", "Operate"};

// An unlabelled device with the id "a1b2c3d4e5" becomes "Device a1b2c3d4". substr stops at the end
// of the string, so a shorter id is shown whole.
std::string device_name(const AgentDevice& device) {
  if (!device.label.empty()) return device.label;
  return "Device " + device.endpoint_id.substr(0, kShortId);
}

// One segment per level, with the device's own marked. For a device at Control, View can be
// clicked, Control is the marked one and Operate is inert; at View nothing can be clicked. The row
// index only names the elements, while the click carries the endpoint id.
Element level_segments(const SettingsInputs& in, const AgentDevice& device, std::size_t index) {
  Element track = style::segment_track(in.look.theme);
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    const Level level = kLevels[i];
    Element segment = style::segment(fmt::format("korvo-limit-{}-{}", index, kSegmentLabels[i]),
                                     kSegmentLabels[i], level == device.level, level < device.level,
                                     in.look.theme, text_size(in.look, 2));
    // The handler is attached only below the current level, so no segment can send a level equal
    // to or above it. The comparison relies on the enum's values rising from View to Operate.
    if (level < device.level)
      segment.on_click(on_press(in, LevelLowered{device.endpoint_id, level}));
    track.child(std::move(segment));
  }
  return track;
}

// Name above, level and pairing day below, then the controls unless `strict`. The ids come from
// the row's position, so when a device goes, the rows after it take over the ids of their
// predecessors.
Element device_row(const SettingsInputs& in, const AgentDevice& device, std::size_t index,
                   bool strict) {
  const style::Theme& t = in.look.theme;
  // Operate stands out in the alert colour, the other levels are muted.
  Element level =
      div()
          .flex()
          .gap(rem(0.25))
          .text_size(px(text_size(in.look, 2)))
          .child(div()
                     .id(fmt::format("korvo-device-level-{}", index))
                     .text_color(to_hsla(device.level == Level::Operate ? t.alert : t.muted))
                     .child(text(level_label(device.level))));
  // Zero means no pairing time is known; the day is then left out instead of being formatted from
  // zero.
  if (device.enrolled_at != 0) {
    level.child(
        div()
            .text_color(to_hsla(t.muted))
            .child(text(fmt::format("· Paired {}", mission::format_date(device.enrolled_at)))));
  }
  Element row = div()
                    .id(fmt::format("korvo-device-{}", index))
                    .flex()
                    .items_center()
                    .gap(rem(0.75))
                    .child(div()
                               .flex()
                               .flex_col()
                               .flex_1()
                               .min_w_0()
                               .child(div()
                                          .id(fmt::format("korvo-device-name-{}", index))
                                          .text_color(to_hsla(t.panel_fg))
                                          .child(text(device_name(device))))
                               .child(std::move(level)));
  // A strict service gets neither the segments nor Unpair, so its rows offer nothing to click.
  if (!strict) {
    row.child(level_segments(in, device, index));
    row.child(page_button(in.look, fmt::format("korvo-revoke-{}", index), "Unpair",
                          style::ButtonKind::Secondary, text_size(in.look, 1))
                  .on_click(on_press(in, UnpairPressed{device.endpoint_id})));
  }
  return row;
}

}  // namespace

// Heading, then the rows or the empty text, then the note. It reads only the status it is given,
// so a lowered level or an unpaired device shows once a newer status is drawn.
Element paired_devices(const SettingsInputs& in, const AgentStatus& status) {
  const style::Theme& t = in.look.theme;
  Element block = div()
                      .id("korvo-paired-devices")
                      .flex()
                      .flex_col()
                      .gap(rem(0.5))
                      .child(style::muted_label(t, "PAIRED DEVICES", text_size(in.look, 2)));
  // Shown for a strict service as well, since only the emptiness of the list is tested.
  if (status.devices.empty()) {
    block.child(
        div().text_color(to_hsla(t.muted)).child(text("No devices yet. Add one to get a code.")));
  }
  for (std::size_t i = 0; i < status.devices.size(); ++i) {
    block.child(device_row(in, status.devices[i], i, status.strict));
  }
  // The note explains the segments and Unpair, so it is left out where the rows have neither. With
  // no devices and no strict list it still appears.
  if (!status.strict) {
    block.child(div()
                    .id("korvo-devices-note")
                    .text_color(to_hsla(t.muted))
                    .child(text("A device's level can only be lowered. To raise it, unpair the "
                                "device and pair it again with a new code.")));
  }
  return block;
}

}  // namespace korvo::gui::settings_page
