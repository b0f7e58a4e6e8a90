/*
 * Lays the view's toasts out as a deferred column of cards, with each card's opacity worked out
 * from the toast and the time passed in. A click runs the other way: it finds the toast by id, has
 * the list dismiss it and notifies, and later renders draw the card fainter.
 */
#include "korvo/gui/window/root/toast_stack.h"

#include <fmt/format.h>

#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/toast_card.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

// A click dismisses through the view's handle: the card outlives nothing of this frame.
void dismiss_on_click(Element& card, const korvo_ui::WeakEntity<KorvoView>& self,
                      std::uint64_t id) {
  // Captures the id by value and not the toast, whose entry may have left the list by the time of
  // the click.
  card.on_click([self, id](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    auto view = self.upgrade();
    if (!view) return;
    view->update([id](KorvoView& v, korvo_ui::Context& cx) {
      // The time is read at the click; the render's own now belongs to an earlier frame and would
      // start the fade in the past.
      v.toasts.dismiss(id, cx.app().now());
      cx.notify();
    });
  });
}

}  // namespace

std::optional<Element> render_toast_stack(const KorvoView& v, Instant now) {
  if (v.toasts.entries().empty()) return std::nullopt;
  const style::TextScale sizes = style::text_scale_for(v.settings.ui_font_size);
  Element stack = div()
                      .id("korvo-toasts")
                      .flex()
                      .flex_col()
                      .items_end()
                      .gap(px(kToastGap));
  for (const Toast& toast : v.toasts.entries()) {
    // The cast needs both ToastLevel enums to give the same level the same value: a level added or
    // moved in one must change in the other.
    Element card = style::toast_card(fmt::format("korvo-toast-{}", toast.id),
                                     static_cast<style::ToastLevel>(toast.level), toast.title,
                                     toast.message, v.theme, sizes);
    card.opacity(toast_opacity(toast, now));
    dismiss_on_click(card, v.self, toast.id);
    // The entrance sets the wrapper's opacity, so it cannot overwrite the card's fade out.
    stack.child(style::animated_fade(fmt::format("korvo-toast-enter-{}", toast.id),
                                     div().child(std::move(card))));
  }
  return korvo_ui::deferred(std::move(stack), kToastLayer)
      .absolute()
      .right(px(kToastInset))
      .bottom(px(kToastInset));
}

}  // namespace korvo::gui
