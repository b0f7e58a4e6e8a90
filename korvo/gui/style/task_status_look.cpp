/*
 * Turns a task status into a theme colour and an SVG glyph, and combines the two into an icon
 * element. The glyph texts are assembled from a shared opening tag, a ring and a mark, and are
 * built for all statuses on the first request, then shared. The SVG draws in `currentColor`, so
 * the documents hold no theme colour and the element's text colour tints them. A value outside the
 * known statuses gets the look of Queued.
 */
#include "korvo/gui/style/task_status_look.h"

#include <array>
#include <string>
#include <string_view>

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

// Must equal the number of `TaskStatus` values, which must run from 0 without gaps, since they
// index the icon array. A new status needs this count raised and a case in both switches.
constexpr std::size_t kStatusCount = 9;

// Left unclosed; `status_svg_text` appends the closing tag. The root sets no fill, so solid marks
// set their own fill and turn the stroke off.
constexpr std::string_view kRingOpen =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)";
constexpr std::string_view kRing = R"(<circle cx="12" cy="12" r="9"/>)";
constexpr std::string_view kCheck = R"(<path d="m8.2 12.2 2.7 2.7 5-5.4"/>)";

// What sits inside the ring; Queued draws the ring itself dashed.
std::string_view status_mark(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running:
      return R"(<path d="M12 6.5a5.5 5.5 0 0 1 0 11z" fill="currentColor" stroke="none"/>)";
    case TaskStatus::Claimed:
      return R"(<circle cx="12" cy="12" r="2.5" fill="currentColor" stroke="none"/>)";
    case TaskStatus::Review:
      return R"(<path d="M12 12V6.5A5.5 5.5 0 1 1 6.5 12z" fill="currentColor" stroke="none"/>)";
    case TaskStatus::Blocked:
      return R"(<path d="M12 7.5v5"/><path d="M12 16.2h.01"/>)";
    case TaskStatus::Queued:
      return {};
    case TaskStatus::Done:
    case TaskStatus::Merged:
      return kCheck;
    case TaskStatus::Merging:
      return R"(<path d="M9 8.5v7"/><circle cx="9" cy="8.5" r="1"/><circle cx="15" cy="12" r="1"/>)"
             R"(<path d="M15 12c0 2.5-6 1.2-6 3.5"/>)";
    case TaskStatus::Failed:
      return R"(<path d="m9 9 6 6"/><path d="m15 9-6 6"/>)";
  }
  return {};
}

std::string status_svg_text(TaskStatus status) {
  std::string text(kRingOpen);
  if (status == TaskStatus::Queued) {
    text += R"(<circle cx="12" cy="12" r="9" stroke-dasharray="3 3.6"/>)";
  } else {
    text += kRing;
  }
  text += status_mark(status);
  text += "</svg>";
  return text;
}

std::array<SvgDocument, kStatusCount> build_status_icons() {
  std::array<SvgDocument, kStatusCount> icons;
  for (std::size_t i = 0; i < kStatusCount; ++i) {
    const std::string text = status_svg_text(static_cast<TaskStatus>(i));
    // The buffer holds exactly the characters of the text, with no terminating zero.
    icons[i] = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  }
  return icons;
}

}  // namespace

Rgba task_status_color(TaskStatus status, const Theme& theme) {
  switch (status) {
    case TaskStatus::Running:
      return theme.accent;
    case TaskStatus::Claimed:
      return theme.panel_fg;
    case TaskStatus::Review:
    case TaskStatus::Merging:
    case TaskStatus::Merged:
      return theme.branch;
    case TaskStatus::Blocked:
    case TaskStatus::Failed:
      return theme.alert;
    case TaskStatus::Queued:
      return theme.muted;
    case TaskStatus::Done:
      return theme.ok;
  }
  // Reached only by a value outside the enumerators; `muted` is also Queued's colour, matching the
  // fallback glyph.
  return theme.muted;
}

SvgDocument task_status_icon_svg(TaskStatus status) {
  // Built once: the rasteriser's cache finds the same buffer every frame.
  static const std::array<SvgDocument, kStatusCount> kIcons = build_status_icons();
  const auto index = static_cast<std::size_t>(status);
  // A negative value becomes a huge index in the cast, so this one comparison catches both ends of
  // the range.
  return kIcons[index < kStatusCount ? index : static_cast<std::size_t>(TaskStatus::Queued)];
}

korvo_ui::Element task_status_icon(TaskStatus status, const Theme& theme, float size) {
  return svg_element(task_status_icon_svg(status))
      .size(px(size))
      .flex_shrink_0()
      .text_color(to_hsla(task_status_color(status, theme)));
}

}  // namespace korvo::gui::style
