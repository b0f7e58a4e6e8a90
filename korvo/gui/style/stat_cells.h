// korvo/gui/style/stat_cells.h — the cells that statistics pages build dashboards from: the
// metric cell (caption, large value, one-line detail; cells of a row share its width), the ranked
// row (name and amount over a proportional bar) and the heat-map cell (tinted by a level 0..4).
// The pages compute every text, level and fraction.
//   row.child(metric_cell(theme, scale, "TOKENS", "1.2M", theme.fg, "last 30 days"));
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The strip that holds a row of metric cells: a row with a 1 px bottom and left border in
// `border`; each cell brings its right border. The caller sizes it.
korvo_ui::Element tile_strip(const Theme& theme);

korvo_ui::Element metric_cell(const Theme& theme, const TextScale& scale, std::string label,
                              std::string value, Rgba value_color, std::string detail);

// The bar is a meter track `fraction` full, half the caption size high.
korvo_ui::Element rank_row(std::string id, const Theme& theme, const TextScale& scale,
                           std::string name, std::string amount, float fraction);

// The colour of a heat level: 0 a faint `muted`, 1–3 `accent` at rising alpha, 4 and above full
// `accent`.
Rgba heat_color(const Theme& theme, std::uint32_t level);
// A `size` square with corner radius min(size / 4, 2G/3).
korvo_ui::Element heat_cell(std::string id, std::uint32_t level, const Theme& theme, float size);

}  // namespace korvo::gui::style
