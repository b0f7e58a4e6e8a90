// korvo/gui/terminal/pane_surface.h — one terminal pane's rows kept as pixels between frames.
// Each frame the surface asks its row cache for every visible row segment and repaints into its
// backing image only the rows whose display lists changed; a cursor whose blink phase alone
// moved repaints its one cell. Painting the pane is then one image blit, however many cells it
// has, and its element tells the window which parts of the image changed, so that a frame with
// one new row repaints and flushes that row alone. When the scene's opaque ground covers the
// image, the image is opaque and its element hides what lies under it. UI thread only.
//   PaneSurface surface;
//   surface.update(scene, window.device_pixel_ratio());
//   grid.child(surface_element(surface_ptr));   // at the grid's top-left corner
#pragma once

#include "korvo/gui/terminal/glyph_atlas.h"
#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/terminal/row_cache.h"
#include "korvo/gui/terminal/row_painter.h"
#include "korvo_ui/element.h"

#include <QtCore/QRectF>
#include <QtGui/QImage>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPainter;

namespace korvo::gui::terminal {

// What one pane shows this frame. Pointers are borrowed for the update() call.
struct PaneScene {
  const korvo_protocol::frame::FrameData* frame = nullptr;
  // The surface's row revisions of `frame` (see korvo_client::surface::Surface); empty when the
  // frame is not the surface's own (a local echo's copy): rows are then compared cell by cell.
  std::span<const std::uint64_t> row_revisions;
  std::span<const FrameRect> frames;
  std::optional<FrameRect> frames_bounds;
  const FrameLayout* layout = nullptr;  // the framed style's shifts; null or empty: none
  const ThemeTokens* theme = nullptr;
  std::string font_family = "DejaVu Sans Mono";
  float font_size = 13;
  Selection selection;
  bool framed = false;
  float cell_width = 8, cell_height = 16;
  float opacity = 1;
  float left_pad = 0, right_pad = 0;  // the pane's inner padding left and right of the grid
  float cursor_phase = 1;
  float corner_radius = 8;
  std::uint16_t first_row = 0, first_col = 0;
  std::uint16_t rows = 0;  // visible rows from first_row
  // The opaque fill under the rows (the cards' colour) and the boxes it fills, in px from the
  // grid's top-left corner. Where they cover the whole image, the rows are cleared to it rather
  // than to transparent: the image is then opaque and hides what lies under it.
  Rgba ground;
  std::span<const QRectF> ground_cover;
};

class PaneSurface {
 public:
  struct Stats {
    int rows_painted = 0;    // rows repainted whole
    int spans_painted = 0;   // rows repainted over the cells whose letters changed
    int cursor_cells = 0;    // cursor cells repainted alone
    bool recreated = false;  // the image was made anew (size, ratio or font changed)
  };
  // Counts the updates that changed pixels; the same number means the same image.
  std::uint64_t generation() const { return generation_; }
  // What the last update that changed pixels repainted, in logical px from the image's top-left
  // corner; empty when it made the image anew.
  const std::vector<QRectF>& changed() const { return changed_; }

  // Brings the backing image up to date with `scene` at `dpr` device pixels per logical pixel.
  Stats update(const PaneScene& scene, double dpr);

  // Draws the pane with the grid's top-left corner (column first_col, row first_row) at
  // `grid_origin`; the left padding lies left of it.
  void paint(QPainter& p, QPointF grid_origin) const;

  // The backing image: its x 0 is the grid's left edge minus the left padding.
  const QImage& image() const { return image_; }
  float left_pad() const { return left_pad_; }
  // The painted width and height in logical px.
  QSizeF size() const;
  // Every pixel of the image is opaque (see PaneScene::ground).
  bool opaque() const { return geometry_.ground != 0; }
  // The glyph atlas the rows are drawn from; null before the first update.
  const GlyphAtlas* atlas() const { return atlas_ ? &*atlas_ : nullptr; }

 private:
  struct Geometry {
    int width = 0, height = 0;  // device pixels
    double dpr = 1;
    std::uint16_t first_row = 0, first_col = 0, rows = 0;
    float cell_width = 0, cell_height = 0, left_pad = 0, font_size = 0;
    std::string font_family;
    std::uint32_t ground = 0;  // premultiplied ARGB the rows are cleared to; 0: transparent
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };

  struct LookedUp {
    const RowDisplayList* list;
    RowCache::Change change;
    QPointF origin;  // the segment's left edge in the image
    const std::vector<RowSpan>* letters;  // RowCache::Result's
  };

  RowCache cache_;
  std::optional<GridFont> font_;
  std::optional<GlyphAtlas> atlas_;  // kept while the font, its size and the pixel ratio stay
  Geometry geometry_;
  QImage image_;
  float left_pad_ = 0;
  bool was_shifted_ = false;
  std::vector<RowSpan> spans_;  // scratch: a row's repainted spans  // the last update drew rows shifted by frames
  std::uint64_t generation_ = 0;
  std::vector<QRectF> changed_;
  std::vector<RowSegment> segments_;  // scratch
  std::vector<LookedUp> looked_up_;   // scratch
};

// A canvas element that paints `surface`, placed absolutely so that the grid's top-left corner
// is at its parent's origin: it covers the image, padding included, and repaints only what the
// surface's last updates changed.
korvo_ui::Element surface_element(std::shared_ptr<const PaneSurface> surface);

}  // namespace korvo::gui::terminal
