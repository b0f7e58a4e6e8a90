// korvo/gui/search/search_render.h — the session search page as element trees, built from its
// inputs on every frame: the results view (chips, field, error lines, the rows or an empty state,
// the key hint) and the consent and sources panel that takes its place until indexing is allowed
// and while the sources are open (the statistics page shows the same panel).
//   page.child(in_results ? render_results(results) : render_consent(consent));
#pragma once

#include <cstddef>

#include "korvo/gui/search/search_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::search {

inline constexpr char kKeyHint[] = "↑↓ to move · Enter to open · Esc to close";

korvo_ui::Element render_results(const ResultsInputs& in);
// Row `i` of the list ("korvo-search-row-{i}").
korvo_ui::Element render_row(const ResultsInputs& in, std::size_t i);

// The panel "korvo-search-consent".
korvo_ui::Element render_consent(const ConsentInputs& in);

}  // namespace korvo::gui::search
