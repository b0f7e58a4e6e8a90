// korvo/gui/overview/overview_header.h — the overview's header: the built-in banner picture under
// a fade into the page's background, the heading, the summary line and the close button
// `korvo-overview-close`.
//   page.child(render_overview_header(look, heading, summary, on_close));
#pragma once

#include <functional>
#include <string>

#include "korvo/gui/overview/overview_panels.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

class QImage;

namespace korvo::gui::overview {

// The header's height; the picture fills it.
inline constexpr float kHeaderHeight = 232;

// The banner picture, 1200 × 437, decoded on first use and kept for the process (every window
// shares it); null when it does not decode, and the header is drawn without it.
const QImage* banner_image();

using ClickHandler = std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)>;

// The header, full width: the picture, the fade (transparent down to 20 % of the height, then
// into `look.theme.bg` at the bottom edge), the heading in bold at U + 9, the summary in muted
// text at U, and the close button's "x" at U + 11 with the tooltip "Close".
korvo_ui::Element render_overview_header(const OverviewLook& look, std::string heading,
                                         std::string summary, ClickHandler on_close);

}  // namespace korvo::gui::overview
