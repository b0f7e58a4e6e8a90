/*
 * Puts together one small SVG document per task status, a ring with the status's mark inside, and
 * pairs it with a colour from the theme. All the documents are built on the first request and kept
 * in one static array indexed by the status's numeric value. Drawing an icon takes a handle from
 * that array and sets only size and colour on the element, and since the markup paints with
 * currentColor, the same document serves whatever theme is in use.
 */
#include "korvo/gui/tasks/status_look.h"

#include <array>
#include <string>
#include <string_view>

namespace korvo::gui::tasks {
namespace {

using korvo_ui::px;

// The shapes inherit no fill and a 2-unit stroke from this root, so a solid mark has to set its
// own fill and switch the stroke off, as Running's half disc does.
constexpr std::string_view kRingOpen =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)";
constexpr std::string_view kRing = R"(<circle cx="12" cy="12" r="9"/>)";
constexpr std::string_view kCheck = R"(<path d="M8.5 12.5l2.5 2.5 4.5-5.5"/>)";

// What sits inside the ring; Queued draws the ring itself dashed.
std::string status_mark(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running:
      return R"(<path d="M12 6.5a5.5 5.5 0 0 1 0 11z" fill="currentColor" stroke="none"/>)";
    case TaskStatus::Claimed:
      return R"(<circle cx="12" cy="12" r="2.5" fill="currentColor" stroke="none"/>)";
    case TaskStatus::Review:
      // The large arc runs clockwise from the top (12, 6.5) to the left (6.5, 12), so the pie
      // covers three quarters of the disc, where Running's covers the right half.
      return R"(<path d="M12 12V6.5a5.5 5.5 0 1 1-5.5 5.5z" fill="currentColor" stroke="none"/>)";
    case TaskStatus::Blocked:
      // The dot keeps the inherited stroke, which adds 1 unit around its radius of 0.6, so it is
      // drawn 1.6 in radius.
      return R"(<path d="M12 7.5v5"/><circle cx="12" cy="16.2" r="0.6" fill="currentColor"/>)";
    case TaskStatus::Queued:
      return {};
    case TaskStatus::Done:
    // Merged shares Done's check mark; only status_color tells the two apart.
    case TaskStatus::Merged:
      return std::string(kCheck);
    case TaskStatus::Merging:
      return R"(<circle cx="9.5" cy="8" r="1.4"/><circle cx="9.5" cy="16" r="1.4"/>)"
             R"(<circle cx="14.5" cy="10" r="1.4"/><path d="M9.5 9.4v5.2"/>)"
             R"(<path d="M14.5 11.4a3 3 0 0 1-3 3h-0.8"/>)";
    case TaskStatus::Failed:
      return R"(<path d="M9 9l6 6M15 9l-6 6"/>)";
  }
  return {};
}

std::string status_svg_text(TaskStatus status) {
  std::string text(kRingOpen);
  if (status == TaskStatus::Queued) {
    // Round caps lengthen each dash by 1 unit at both ends, so 3 on and 3.6 off look like about 5
    // on and 1.6 off.
    text += R"(<circle cx="12" cy="12" r="9" stroke-dasharray="3 3.6"/>)";
  } else {
    text += kRing;
  }
  text += status_mark(status);
  text += "</svg>";
  return text;
}

// The array has one slot per entry of kGroupOrder but is indexed by enum value. So each status
// must be listed there once and the values must run from 0 to size minus 1; a status left out
// would keep a default-constructed document.
std::array<style::SvgDocument, kGroupOrder.size()> build_status_icons() {
  std::array<style::SvgDocument, kGroupOrder.size()> icons;
  for (TaskStatus status : kGroupOrder) {
    const std::string text = status_svg_text(status);
    icons[static_cast<std::size_t>(status)] =
        std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  }
  return icons;
}

}  // namespace

style::Rgba status_color(TaskStatus status, const style::Theme& theme) {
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
  // A value that matches no case is coloured like Queued, and status_mark likewise leaves its ring
  // empty.
  return theme.muted;
}

style::SvgDocument status_icon_svg(TaskStatus status) {
  // Built once: the rasteriser's cache finds the same buffer every frame.
  static const std::array<style::SvgDocument, kGroupOrder.size()> kIcons = build_status_icons();
  return kIcons[static_cast<std::size_t>(status)];
}

korvo_ui::Element status_icon(TaskStatus status, const style::Theme& theme, float size) {
  return style::svg_element(status_icon_svg(status))
      .size(px(size))
      .flex_shrink_0()
      .text_color(style::to_hsla(status_color(status, theme)));
}

}  // namespace korvo::gui::tasks
