#include "korvo/gui/window/panes/pane_hit.h"

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>
#include <span>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/surface.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

const korvo_client::surface::Surface* shown_surface(const KorvoView& v) {
  if (v.core.frozen_screen) return &v.core.frozen_screen->screen;
  return v.screen ? &*v.screen : nullptr;
}

}  // namespace

const korvo_protocol::frame::FrameData* shown_frame(const KorvoView& view) {
  const auto* s = shown_surface(view);
  return s && s->frame ? &*s->frame : nullptr;
}

std::span<const std::uint64_t> shown_row_revisions(const KorvoView& view) {
  const auto* s = shown_surface(view);
  return s ? std::span<const std::uint64_t>(s->row_revisions) : std::span<const std::uint64_t>();
}

bool top_spacing(const KorvoView& view) {
  return view.endpoint ? view.settings.terminal_top_spacing
                       : view.settings.local_terminal_top_spacing;
}

std::uint16_t first_visible_row(const KorvoView& view) { return top_spacing(view) ? 1 : 2; }

std::uint16_t hidden_left_columns(const KorvoView& view) {
  const auto* s = shown_surface(view);
  if (!s || !s->sidebars) return 0;
  const auto& left = s->sidebars->layout.left;
  return left.visible ? left.width : 0;
}

const korvo_client::ShellSidebars* shell_layout(const KorvoView& v) {
  if (v.screen && v.screen->sidebars) return &*v.screen->sidebars;
  return v.last_shell_layout ? &*v.last_shell_layout : nullptr;
}

std::uint16_t shell_sidebar_columns(const KorvoView& view) {
  const auto* layout = shell_layout(view);
  return layout ? layout->layout.left.width : 0;
}

ShownGrid shown_grid(const KorvoView& view) {
  ShownGrid g;
  if (const auto* f = shown_frame(view)) {
    g.width = f->width;
    g.height = f->height;
  }
  g.hidden_left_columns = hidden_left_columns(view);
  g.first_visible_row = first_visible_row(view);
  g.pane_gaps = view.settings.pane_gaps;
  return g;
}

std::string terminal_font_family(const settings::Settings& settings) {
  // Every frame asks; the font database asks fontconfig each time. The answer for the last
  // setting is kept (UI thread only).
  static std::string last_wanted, last_family;
  // Fonts registered later (the bundled ones, or one installed meanwhile) may answer differently.
  static const bool follows_font_changes = [] {
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { last_family.clear(); });
    return true;
  }();
  (void)follows_font_changes;
  if (!last_family.empty() && settings.terminal_font == last_wanted) return last_family;
  const QString wanted = QString::fromStdString(settings.terminal_font);
  last_family.clear();
  if (QFontDatabase::hasFamily(wanted)) {
    last_family = settings.terminal_font;
  } else {
    // A family the program stands another face in for (the bundled terminal font).
    for (const QString& substitute : QFont::substitutes(wanted)) {
      if (!QFontDatabase::hasFamily(substitute)) continue;
      // The substitution table keeps its names in lower case; the font knows its own.
      last_family = QFontInfo(QFont(substitute)).family().toStdString();
      break;
    }
  }
  if (last_family.empty()) {
    last_family =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString();
  }
  last_wanted = settings.terminal_font;
  return last_family;
}

float cell_size(KorvoView& view) {
  if (view.core.cell_width_cache) return *view.core.cell_width_cache;
  // Measured as the rows are drawn: the family resolved, the pixel size rounded, no kerning.
  QFont font(QString::fromStdString(terminal_font_family(view.settings)));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(view.settings.terminal_font_size))));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setKerning(false);
  const float width = static_cast<float>(QFontMetricsF(font).horizontalAdvance(QStringLiteral("M")));
  view.core.cell_width_cache = width > 0 && std::isfinite(width) ? width : 1.0f;
  return *view.core.cell_width_cache;
}

void refresh_pane_frames(KorvoView& view) {
  const auto* shown = shown_frame(view);
  const auto revisions = shown_row_revisions(view);
  const float cw = cell_size(view);
  const bool gaps = view.settings.pane_gaps;
  const std::uint16_t hidden = hidden_left_columns(view);
  PaneFrameInputs& memo = view.core.pane_frames_inputs;
  // The cells of the rows above the status line, which the frames are found in.
  const std::size_t framed =
      shown && shown->height > 0 ? std::size_t{shown->width} * (shown->height - 1u) : 0;
  // Finding the frames reads every cell of the screen; most frames change a few rows or none.
  // The memo serves only a screen of its own width and height whose rows it holds whole: one
  // that follows another, of another connection perhaps, with as many rows but fewer cells does
  // not read past its cells.
  if (shown && !revisions.empty() && memo.known() && memo.width == shown->width &&
      memo.row_revisions.size() == revisions.size() && memo.arms.size() == framed &&
      shown->cells.size() >= framed && memo.cell_width == cw && memo.pane_gaps == gaps &&
      memo.hidden_left_columns == hidden) {
    const std::size_t w = shown->width, rows = memo.arms.size() / std::max<std::size_t>(w, 1);
    bool arms_changed = false;
    for (std::size_t r = 0; r < revisions.size(); ++r) {
      if (revisions[r] == memo.row_revisions[r]) continue;
      memo.row_revisions[r] = revisions[r];
      for (std::size_t c = 0; r < rows && c < w; ++c) {
        auto arms = terminal::symbol_arms(shown->cells[r * w + c].symbol);
        if (arms == memo.arms[r * w + c]) continue;
        memo.arms[r * w + c] = arms;
        arms_changed = true;
      }
    }
    if (arms_changed) {
      view.core.pane_frames = pane_frame_set(terminal::layout(memo.arms, w), cw, gaps, hidden);
    }
    return;
  }
  memo = PaneFrameInputs{{revisions.begin(), revisions.end()}, {}, 0, cw, gaps, hidden};
  if (!shown || shown->width == 0 || shown->height == 0) {
    view.core.pane_frames = PaneFrameSet{};
    return;
  }
  memo.width = shown->width;
  // A screen whose cells do not fill its rows has no frames (see terminal::layout).
  if (shown->cells.size() >= framed) {
    terminal::glyph_segments(std::span(shown->cells.data(), framed), memo.arms);
  }
  view.core.pane_frames = pane_frame_set(terminal::layout(memo.arms, shown->width), cw, gaps, hidden);
}

PaneMetrics pane_layout_metrics(KorvoView& view, korvo_ui::Window& window) {
  const Instant now = window.frame_time();
  MetricsInputs in;
  in.viewport_width = static_cast<float>(window.size().width());
  in.viewport_height = static_cast<float>(window.size().height());
  in.cell_width = cell_size(view);
  in.font_size = view.settings.terminal_font_size;
  in.pane_gaps = view.settings.pane_gaps;
  in.shell_sidebar_columns = shell_sidebar_columns(view);
  in.shell_sidebar_reveal = view.sidebar_progress;
  in.left_sidebar_shown = !(view.daemon_missing && !view.session_attached && !view.endpoint);
  in.right_sidebar_width = in.left_sidebar_shown ? view.layout_motion.occupied_width(now) : 0;
  in.springs_at_rest = !view.layout_motion.moving();
  in.split = view.split_axis;
  in.sharing_page_open = work_page_open(view);
  in.first_visible_row = first_visible_row(view);
  in.frames = shown_frame(view) ? &view.core.pane_frames : nullptr;
  return gui::pane_layout_metrics(in);
}

bool grid_blocked_at(KorvoView& view, korvo_ui::Window& window, float x, float y) {
  const OverlayFlags& o = view.overlays;
  if (o.full_grid_overlay) return true;
  if (o.pinned_open && o.pinned_here) return true;
  if (o.folder_picker_open || o.palette_open || o.quick_open_open || o.context_menu_open ||
      y < kPaneHeaderHeight || view.menu_prompt) {
    return true;
  }
  // The toolbar's chips lie over the grid; a press or release on one is the toolbar's own. Its
  // bounds are the last frame's (a lookup by id), asked only while the toolbar can show.
  if (view.settings.pane_toolbar && view.core.pane_toolbar_level > 0) {
    if (const auto bar = window.bounds_of(kPaneToolbarId); bar && bar->contains(x, y)) return true;
  }
  if (view.left_sidebar_open) {
    if (const auto* layout = shell_layout(view); layout && layout->layout.left.width > 0) {
      const float cw = cell_size(view);
      const float band_end = cw * layout->layout.left.width;
      if (y < static_cast<float>(window.size().height()) && x >= 0 && x < band_end) return true;
    }
  }
  return outside_grid(pane_layout_metrics(view, window), x, y);
}

std::optional<DividerHit> divider_at(KorvoView& view, korvo_ui::Window& window, float x, float y) {
  if (view.core.pane_frames.dividers.empty()) return std::nullopt;
  return gui::divider_at(pane_layout_metrics(view, window), view.core.pane_frames, shown_grid(view), x,
                         y);
}

GridRect visible_grid_region(KorvoView& view, korvo_ui::Window& window) {
  return gui::visible_grid_region(pane_layout_metrics(view, window), shown_grid(view));
}

std::optional<GridCell> pixel_to_cell(KorvoView& view, korvo_ui::Window& window, float x, float y) {
  return gui::pixel_to_cell(pane_layout_metrics(view, window), view.core.pane_frames, shown_grid(view),
                            x, y);
}

}  // namespace korvo::gui
