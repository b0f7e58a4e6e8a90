// korvo/gui/home/home_composer.h — the home page and its prompt composer as element trees, drawn
// from their inputs (home_view_inputs.h): the application's name over the composer and the
// notice; the composer's prompt field, its workspace, model and effort chips with their
// filterable dropdowns, and the send button. The overview embeds the composer. UI thread.
//   page.child(render_home_prompt(in));
#pragma once

#include "korvo/gui/home/home_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::home {

// The home page: "korvo-home-scroll".
korvo_ui::Element render_home_page(const HomeInputs& in);

// The composer: "korvo-home-prompt".
korvo_ui::Element render_home_prompt(const HomeInputs& in);

}  // namespace korvo::gui::home
