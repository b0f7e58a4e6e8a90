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
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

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

constexpr std::size_t kShortId = 8;
constexpr Level kLevels[] = {Level::View, Level::Control, Level::Operate};
constexpr const char* kSegmentLabels[] = {"View", "Control", "Operate"};

std::string device_name(const AgentDevice& device) {
  if (!device.label.empty()) return device.label;
  return "Device " + device.endpoint_id.substr(0, kShortId);
}

Element level_segments(KorvoView& v, const AgentDevice& device, std::size_t index) {
  Element track = style::segment_track(v.theme);
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    const Level level = kLevels[i];
    Element segment = style::segment(fmt::format("korvo-limit-{}-{}", index, kSegmentLabels[i]),
                                     kSegmentLabels[i], level == device.level, level < device.level,
                                     v.theme, text_size(v, 2));
    if (level < device.level) {
      segment.on_click(
          view_click(v.self, [id = device.endpoint_id, level](KorvoView& v, korvo_ui::Context& cx) {
            v.shell.ports().remote_access->lower_level(id, level);
            cx.notify();
          }));
    }
    track.child(std::move(segment));
  }
  return track;
}

Element device_row(KorvoView& v, const AgentDevice& device, std::size_t index, bool strict) {
  Element level =
      div()
          .flex()
          .gap(rem(0.25))
          .text_size(px(text_size(v, 2)))
          .child(div()
                     .id(fmt::format("korvo-device-level-{}", index))
                     .text_color(
                         to_hsla(device.level == Level::Operate ? v.theme.alert : v.theme.muted))
                     .child(text(level_label(device.level))));
  if (device.enrolled_at != 0) {
    level.child(
        div()
            .text_color(to_hsla(v.theme.muted))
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
                                          .text_color(to_hsla(v.theme.panel_fg))
                                          .child(text(device_name(device))))
                               .child(std::move(level)));
  if (!strict) {
    row.child(level_segments(v, device, index));
    row.child(page_button(v, fmt::format("korvo-revoke-{}", index), "Unpair",
                          style::ButtonKind::Secondary, text_size(v, 1))
                  .on_click(view_click(
                      v.self, [id = device.endpoint_id](KorvoView& v, korvo_ui::Context& cx) {
                        v.shell.ports().remote_access->revoke(id);
                        cx.notify();
                      })));
  }
  return row;
}

}  // namespace

Element paired_devices(KorvoView& v, const AgentStatus& status) {
  Element block = div()
                      .id("korvo-paired-devices")
                      .flex()
                      .flex_col()
                      .gap(rem(0.5))
                      .child(style::muted_label(v.theme, "PAIRED DEVICES", text_size(v, 2)));
  if (status.devices.empty()) {
    block.child(div()
                    .text_color(to_hsla(v.theme.muted))
                    .child(text("No devices yet. Add one to get a code.")));
  }
  for (std::size_t i = 0; i < status.devices.size(); ++i) {
    block.child(device_row(v, status.devices[i], i, status.strict));
  }
  if (!status.strict) {
    block.child(div()
                    .id("korvo-devices-note")
                    .text_color(to_hsla(v.theme.muted))
                    .child(text("A device's level can only be lowered. To raise it, unpair the "
                                "device and pair it again with a new code.")));
  }
  return block;
}

}  // namespace korvo::gui::settings_page
