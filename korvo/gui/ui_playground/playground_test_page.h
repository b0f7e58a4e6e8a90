// korvo/gui/ui_playground/playground_test_page.h — the playground in the harness at a chosen
// interface font size, with the probes its section tests share.
//   DisplayPage p(13); p.reveal("pg-board"); EXPECT_FLOAT_EQ(p.text_size("pg-x"), 11);
#pragma once

#include <string_view>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window.h"

namespace korvo::gui::ui_playground::testing {

using korvo_ui::Entity;

// A playground at interface font size `ui` in a window tall enough for the display sections.
struct DisplayPage {
  explicit DisplayPage(float ui) : t(QSizeF(820, 740)), view(make(t, ui)) {
    view->self = view.downgrade();
    t.set_root(view);
    t.draw();
  }
  static Entity<UiPlaygroundView> make(korvo_ui::TestWindow& t, float ui) {
    settings::Settings s;
    s.ui_font_size = ui;
    return Entity<UiPlaygroundView>::create(t.app(), t.app(), t.window(), style::default_theme(),
                                            SharedSettings(s));
  }
  QRectF bounds(std::string_view id) const { return t.bounds(id).value_or(QRectF()); }
  // Scrolls until element `id` lies in the upper half of the page.
  void reveal(std::string_view id) {
    const QRectF scroll = bounds("korvo-ui-playground-scroll");
    for (int i = 0; i < 400; ++i) {
      const QRectF b = bounds(id);
      if (b.top() >= scroll.top() && b.bottom() <= scroll.center().y()) return;
      t.scroll("korvo-ui-playground-scroll", QPointF(0, b.top() < scroll.top() ? 60 : -60));
      t.draw();
    }
  }
  float text_size(std::string_view id) {
    const korvo_ui::Style* s = t.window().painted_style_of(id);
    return s && s->text.font_size ? s->text.font_size->value_px() : 0;
  }
  korvo_ui::TestWindow t;
  Entity<UiPlaygroundView> view;
};

}  // namespace korvo::gui::ui_playground::testing
