/*
 * Turns one terminal frame and its layout metrics into the element tree of the pane grid. The row
 * range, the pane frames and the colours are settled first, and the cards, the painted surface and
 * the padding bands all take them from there, which keeps their edges together. Children are then
 * added from back to front: backdrop, card fills, surface, bands, card outlines, toolbar. Changing
 * that order changes what covers what and which element gets a press.
 */
#include "korvo/gui/window/panes/pane_render.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo/gui/window/panes/terminal_band.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using terminal::FrameRect;
using terminal::Rgba;

terminal::Rgba tokens(const style::Rgba& c) { return terminal::Rgba{c.r, c.g, c.b, c.a}; }

// Linear in all four channels, alpha included: t = 0 gives `a`, t = 1 gives `b`, and 0.2 towards
// 0.6 at 0.12 gives 0.248.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
              a.a + (b.a - a.a) * t};
}

// A card the chrome cannot draw (no area) ends the frame views.
bool drawable(const terminal::PaneCard& card) { return card.width > 0 && card.height > 0; }

}  // namespace

terminal::ThemeTokens theme_tokens_of(const style::Theme& t) {
  terminal::ThemeTokens out;
  out.window_bg = tokens(t.window_bg);
  out.bg = tokens(t.bg);
  out.sidebar_bg = tokens(t.sidebar_bg);
  out.fg = tokens(t.fg);
  out.panel = tokens(t.panel);
  out.panel_dim = tokens(t.panel_dim);
  out.panel_muted = tokens(t.panel_alt);
  out.border = tokens(t.border);
  out.border_strong = tokens(t.border_strong);
  out.accent = tokens(t.accent);
  out.branch = tokens(t.branch);
  out.muted = tokens(t.muted);
  out.panel_fg = tokens(t.panel_fg);
  out.selection_bg = tokens(t.selection_bg);
  out.selection_fg = tokens(t.selection_fg);
  out.ok = tokens(t.ok);
  out.alert = tokens(t.alert);
  // The loop runs over the target's size, so the theme's terminal palette must hold at least as
  // many colours.
  for (std::size_t i = 0; i < out.ansi.size(); ++i) out.ansi[i] = tokens(t.terminal[i]);
  // Reads out.bg, so it has to stay after that assignment.
  out.remap_from = out.bg;
  return out;
}

ChromeColors chrome_colors(const terminal::ThemeTokens& t, float activity, bool pane_gaps) {
  // The border leans a little towards the stronger outline: more when it is the lighter one,
  // so that a light border on a dark theme does not glare.
  Rgba base = t.border.a > 0 ? t.border : t.border_strong;
  // Each outline stands in for the other when its alpha is 0. With just one of them visible both
  // variables hold the same colour, and the mix leaves it as it is.
  Rgba fallback = t.border_strong.a > 0 ? t.border_strong : t.border;
  Rgba border = mix(base, fallback, luminance(base) > luminance(fallback) ? 0.12f : 0.05f);

  float dim = 1;
  // At an activity of 1 or more the border stays as mixed. Below 1 its colour channels drop to 65
  // % at once, whatever the value; the activity itself acts through the alpha.
  if (activity < 1) {
    const float a = std::clamp(activity, 0.0f, 1.0f);
    float alpha = a + (1 - a) * 0.45f;
    if (a > 0) alpha = std::min(alpha / a, 1.0f);
    dim = alpha * a;
    border = Rgba{border.r * 0.65f, border.g * 0.65f, border.b * 0.65f, border.a * dim};
  }
  ChromeColors c;
  c.backdrop = t.window_bg;
  c.focused_border = border;
  // Separate cards need the focus cue; touching panes share one line, which must not fade.
  c.unfocused_border = pane_gaps ? Rgba{border.r, border.g, border.b, border.a / 2} : border;
  c.shell = t.bg;
  // The border colours already carry this factor but the shell does not: render_pane multiplies it
  // into the alpha of the card fill.
  c.dim = dim;
  return c;
}

// The end is exclusive and leaves out the frame's last row: height 24, first row 0 and 24 rows
// give 23, so rows 0 to 22 are painted. The sum is taken in 32 bits so that it cannot wrap. The
// result can be at or below `first_visible_row`, for instance with height 0, so callers compare
// before they subtract.
std::uint16_t painted_row_end(const korvo_protocol::frame::FrameData& f,
                              std::uint16_t first_visible_row, std::uint16_t rows) {
  const std::uint32_t last = f.height > 0 ? f.height - 1u : 0u;
  return static_cast<std::uint16_t>(
      std::min<std::uint32_t>(std::uint32_t{first_visible_row} + rows, last));
}

// Frames found in the layout win. Without them, and with pane gaps on, one frame is laid round the
// whole shown area and marked lone. Otherwise the result stays empty, and without bounds
// render_pane draws neither backdrop nor cards.
ChromeFrames chrome_frames(const PaneRenderInputs& in) {
  ChromeFrames out;
  const auto& f = *in.frame;
  const std::uint16_t end = painted_row_end(f, in.first_visible_row, in.rows);
  const bool layout_frames = in.frames && !in.frames->frames.empty();
  // The comparison keeps the subtraction from wrapping when more columns are hidden than the frame
  // has. Width 80, 10 hidden and 60 columns give 60.
  const std::uint32_t visible_width = std::min<std::uint32_t>(
      f.width > in.hidden_left_columns ? f.width - in.hidden_left_columns : 0u, in.cols);
  // The last two conditions also guard the corners below, which are inclusive: with 10 hidden and
  // 60 visible columns the right one is 10 + 60 - 1 = 69.
  if (in.pane_gaps && !layout_frames && visible_width > 0 && end > in.first_visible_row) {
    const FrameRect lone{in.hidden_left_columns, in.first_visible_row,
                         static_cast<std::uint16_t>(in.hidden_left_columns + visible_width - 1),
                         static_cast<std::uint16_t>(end - 1)};
    out.frames = {lone};
    out.bounds = lone;
    out.lone = true;
    out.placed = terminal::collect_frames(out.frames, in.hidden_left_columns,
                                          pane_gap(in.cell_width, true), in.cell_width);
    return out;
  }
  if (layout_frames) {
    out.frames = in.frames->frames;
    out.bounds = in.frames->bounds;
    out.placed = in.frames->placed;
  }
  return out;
}

// The inputs come by value because the toolbar content is moved out of them at the end.
Element render_pane(PaneRenderInputs in, std::shared_ptr<terminal::PaneSurface> surface,
                    double dpr) {
  const auto& f = *in.frame;
  const terminal::ThemeTokens& theme = *in.theme;
  const std::uint16_t end = painted_row_end(f, in.first_visible_row, in.rows);
  // Zero when the view starts at or past the end; the bands below are then left out.
  const std::uint16_t painted = end > in.first_visible_row ? end - in.first_visible_row : 0;
  const ChromeFrames chrome = chrome_frames(in);
  const ChromeColors colors = chrome_colors(theme, in.activity, in.pane_gaps);
  const terminal::Padding pad{in.left_pad, in.top_inset, in.right_pad, in.bottom_inset};
  const float cw = in.cell_width, lh = in.line_height;

  std::optional<terminal::CursorKey> cursor;
  // A hidden cursor is passed on as none, so the focus test cannot tell it from an absent one.
  if (f.cursor && f.cursor_visible) cursor = *f.cursor;
  std::vector<terminal::PaneCard> cards;
  if (chrome.bounds) {
    for (std::size_t i = 0; i < chrome.frames.size(); ++i) {
      terminal::CardRequest q;
      q.index = i;
      q.rect = chrome.frames[i];
      q.bounds = *chrome.bounds;
      // A lone frame counts as focused wherever the cursor is.
      q.focused = chrome.lone || terminal::frame_focused(q.rect, cursor);
      q.framed = in.pane_gaps;
      q.chrome = colors.backdrop;
      q.focused_border = colors.focused_border;
      q.unfocused_border = colors.unfocused_border;
      q.cell_width = cw;
      q.cell_height = lh;
      q.padding = pad;
      q.layout = &chrome.placed;
      q.first_col = in.hidden_left_columns;
      q.first_row = in.first_visible_row;
      terminal::PaneCard card = terminal::pane_card(q);
      // Stops rather than skips, so that cards[i] still belongs to chrome.frames[i].
      if (!drawable(card)) break;
      cards.push_back(card);
    }
  }

  // The cards' fill, dimmed with the window's activity.
  const Rgba ground{colors.shell.r, colors.shell.g, colors.shell.b, colors.shell.a * colors.dim};
  // The height follows the painted rows, not the requested ones: 23 rows of 17 px make 391.
  Element grid = div()
                     .id("korvo-pane-grid")
                     .absolute()
                     .left(px(in.grid_x))
                     .top(px(in.grid_y))
                     .w(px(cw * in.cols))
                     .h(px(lh * painted));
  if (chrome.bounds) {
    grid.child(terminal::frames_backdrop_element(
        terminal::frames_backdrop(*chrome.bounds, colors.backdrop, in.pane_gaps, pad,
                                  in.hidden_left_columns, in.first_visible_row, cw, lh)));
    for (const auto& card : cards) {
      grid.child(div()
                     .absolute()
                     .left(px(card.left))
                     .top(px(card.top))
                     .w(px(card.width))
                     .h(px(card.height))
                     .rounded(px(in.pane_gaps ? in.corner_radius : 0))
                     .bg(terminal::to_hsla(ground)));
    }
  }

  // Square cards of one opaque colour under the rows: the rows paint it themselves, so that
  // the window need not fill the cards under the pane image before composing it.
  std::vector<QRectF> ground_cover;
  // With gaps the list stays empty and the fills added above do the work alone.
  if (!in.pane_gaps) {
    for (const auto& card : cards) {
      ground_cover.emplace_back(card.left, card.top, card.width, card.height);
    }
  }

  terminal::PaneScene scene;
  scene.ground = ground;
  scene.ground_cover = ground_cover;
  scene.frame = in.frame;
  scene.row_revisions = in.row_revisions;
  scene.frames = chrome.frames;
  scene.frames_bounds = chrome.bounds;
  // Points into the local `chrome`, so it is good only until this function returns.
  scene.layout = &chrome.placed;
  scene.theme = in.theme;
  scene.font_family = in.font_family;
  scene.font_size = in.font_size;
  scene.framed = in.pane_gaps;
  scene.cell_width = cw;
  scene.cell_height = lh;
  scene.left_pad = in.left_pad;
  scene.right_pad = in.right_pad;
  scene.cursor_phase = in.cursor_phase;
  scene.corner_radius = in.corner_radius;
  scene.first_row = in.first_visible_row;
  scene.first_col = in.hidden_left_columns;
  scene.rows = painted;
  surface->update(scene, dpr);
  grid.child(terminal::surface_element(surface));

  // One description serves both bands: row, side and height are set anew before each use, the rest
  // is shared.
  TerminalBand band;
  band.frame = in.frame;
  band.theme = in.theme;
  band.first_column = in.hidden_left_columns;
  band.column_count = in.cols;
  band.frame_rect = chrome.bounds;
  band.cell_width = cw;
  band.left_padding = in.left_pad;
  band.right_padding = in.right_pad;
  band.pane_gaps = in.pane_gaps;
  band.layout = &chrome.placed;
  // The top band covers the padding above the first row; the bottom band starts under the last.
  if (in.top_inset > 0 && chrome.lone && painted > 0) {
    band.row = in.first_visible_row;
    band.top = true;
    band.band_height = in.top_inset;
    grid.child(
        div().absolute().left(px(0)).top(px(-in.top_inset)).child(render_terminal_band(band)));
  }
  if (painted > 0) {
    // Cannot wrap: painted rows mean that `end` is at least 1.
    band.row = static_cast<std::uint16_t>(end - 1);
    band.top = false;
    band.band_height = in.bottom_inset;
    grid.child(
        div().absolute().left(px(0)).top(px(lh * painted)).child(render_terminal_band(band)));
  }

  // After the surface, so that the outlines lie over the painted rows.
  for (const auto& card : cards) grid.child(terminal::pane_card_element(card, in.corner_radius));
  // Last, so that the toolbar takes the presses over it rather than the card drawn round it.
  if (in.toolbar_content) {
    std::vector<Element> contents;
    contents.push_back(*std::move(in.toolbar_content));
    // May come back empty, in which case the grid goes without a toolbar and the moved content is
    // dropped.
    if (auto bar = terminal::pane_toolbar(cards, std::move(contents), lh)) {
      grid.child(*std::move(bar));
    }
  }
  return grid;
}

}  // namespace korvo::gui
