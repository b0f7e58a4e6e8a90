// korvo/gui/overview/overview_reply_box.h — the reply box under the picked idle agent
// (`korvo-overview-reply`): what it last said or what is on its screen, the reply input, and
// Send, Stop and Open. The texts are pure functions of the box's state, so they are tested
// without a window. UI thread.
//   section.child(render_reply_box(in, std::move(field)));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo/gui/overview_reply.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

// "ON SCREEN" for a screen; else "LATEST MESSAGE", with " · " and the reply's age in upper case
// when the reply has a time.
std::string reply_box_label(const ReplyStatus& status, std::int64_t now_seconds);

// A screen's lines, split at "\n" with a trailing "\r" dropped; an empty line is one no-break
// space, so it keeps its height.
std::vector<std::string> screen_lines(std::string_view text);

// The box for the page's reply target, with `field` as its input; the caller draws it only while
// there is one.
korvo_ui::Element render_reply_box(const OverviewInputs& in, korvo_ui::Element field);

}  // namespace korvo::gui::overview
