// tools/grid_tool/render.cpp — painting a fixture's screen with its pane chrome, as
// `korvo-grid-tool render` writes it.
#include <memory>

#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo/gui/terminal/pane_surface.h"
#include "korvo_ui/harness.h"
#include "tools/grid_tool/grid_tool.h"

namespace korvo::tools::grid_tool {

using korvo_ui::div;
using korvo_ui::px;

// Fills a scene from the fixture and its geometry, lets the surface take it in at the given dpr,
// then builds one element tree in a test window and returns that window's image.
QImage render_fixture(const Fixture& f, double dpr) {
  const Geometry g = geometry_of(f);
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  const terminal::Padding& pad = f.padding;
  auto surface = std::make_shared<terminal::PaneSurface>();
  terminal::PaneScene scene;
  // The frame, layout and theme are lent by address, so f, g and theme must stay alive while the
  // scene is used.
  scene.frame = &f.frame;
  scene.frames = g.frames;
  scene.frames_bounds = g.bounds;
  scene.layout = &g.layout;
  scene.theme = &theme;
  scene.font_family = f.font_family;
  scene.font_size = f.font_size;
  scene.selection = f.selection;
  scene.framed = f.framed;
  scene.cell_width = f.cell_width;
  scene.cell_height = f.cell_height;
  scene.left_pad = pad.left;
  scene.right_pad = pad.right;
  scene.cursor_phase = f.cursor_phase;
  scene.rows = f.frame.height;
  // The update comes before size(), because the window is sized from what the surface reports for
  // this scene. Only the top and bottom padding are added to that size; left and right already
  // went in through the scene.
  surface->update(scene, dpr);
  const QSizeF grid = surface->size();
  const QSizeF size(grid.width(), grid.height() + pad.top + pad.bottom);

  korvo_ui::TestWindow window(size);
  // The callback captures locals by reference. The window is declared after them and so is
  // destroyed before they are.
  window.set_root_render([&](korvo_ui::Window&) {
    // The grid's top-left corner sits at (pad.left, pad.top).
    auto area = div().absolute().left(px(pad.left)).top(px(pad.top)).size_full();
    // A screen without frame bounds gets the bare grid, with no backdrop and no cards.
    if (g.bounds) {
      const auto chrome = theme.window_bg;
      area.child(terminal::frames_backdrop_element(terminal::frames_backdrop(
          *g.bounds, chrome, f.framed, pad, 0, 0, f.cell_width, f.cell_height)));
      // The cards are computed once and used twice: their fills are added before the grid surface
      // and their chrome after it, so that the text lies between the two.
      std::vector<terminal::PaneCard> cards;
      for (std::size_t i = 0; i < g.frames.size(); ++i) {
        terminal::CardRequest q;
        q.index = i;
        q.rect = g.frames[i];
        q.bounds = *g.bounds;
        q.focused = terminal::frame_focused(g.frames[i], f.frame.cursor);
        q.framed = f.framed;
        q.chrome = chrome;
        q.focused_border = theme.border;
        // In the framed style an unfocused card keeps the border colour at half its alpha.
        // Unframed, both borders are the same.
        q.unfocused_border = f.framed ? terminal::Rgba{theme.border.r, theme.border.g,
                                                       theme.border.b, theme.border.a / 2}
                                      : theme.border;
        q.cell_width = f.cell_width;
        q.cell_height = f.cell_height;
        q.padding = pad;
        q.layout = &g.layout;
        cards.push_back(terminal::pane_card(q));
      }
      for (const auto& c : cards) {
        area.child(div()
                       .absolute()
                       .left(px(c.left))
                       .top(px(c.top))
                       .w(px(c.width))
                       .h(px(c.height))
                       .rounded(px(f.framed ? 8 : 0))
                       .bg(terminal::to_hsla(theme.bg)));
      }
      area.child(terminal::surface_element(surface));
      for (const auto& c : cards) area.child(terminal::pane_card_element(c, 8));
    } else {
      area.child(terminal::surface_element(surface));
    }
    return div().size_full().bg(terminal::to_hsla(theme.window_bg)).child(std::move(area));
  });
  // Three cells of 7.5 px make a window 22.5 px wide, which gives 23 device pixels at dpr 1 and 45
  // at dpr 2.
  return window.render_image(dpr, Qt::black);
}

}  // namespace korvo::tools::grid_tool
