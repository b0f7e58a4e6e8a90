// korvo/gui/text_input/caret_blink.cpp — the shared blink timer and the field's side of it.
#include "korvo/gui/text_input/caret_blink.h"

#include "korvo/gui/text_input/text_render.h"

#include <unordered_map>

namespace korvo::gui::text_input {

std::shared_ptr<CaretBlink> CaretBlink::for_app(korvo_ui::App& app) {
  // Weak, so that the timer goes with the app's last field; UI thread only, so no lock.
  static std::unordered_map<const korvo_ui::App*, std::weak_ptr<CaretBlink>> timers;
  // Entries whose timer has died go first, so the map does not collect keys of apps that have
  // closed.
  std::erase_if(timers, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<CaretBlink>& slot = timers[&app];
  std::shared_ptr<CaretBlink> blink = slot.lock();
  if (!blink) {
    blink = std::make_shared<CaretBlink>(app);
    slot = blink;
  }
  return blink;
}

void CaretBlink::add(korvo_ui::WeakEntity<TextInput> field) {
  fields_.push_back(std::move(field));
  // A pending flip is left alone, so a field that joins late does not delay the carets already
  // blinking.
  if (!timer_.pending()) arm();
}

void CaretBlink::restart() { arm(); }

void CaretBlink::arm() {
  // The callback holds the timer weakly; a strong capture would let timer_ own a callback that
  // owns this object, and it would never be freed.
  timer_ = app_.run_after(kCaretBlinkPeriod, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->tick();
  });
}

void CaretBlink::tick() {
  std::erase_if(fields_, [](const korvo_ui::WeakEntity<TextInput>& weak) {
    std::optional<korvo_ui::Entity<TextInput>> field = weak.upgrade();
    if (!field) return true;
    field->update([](TextInput& t, korvo_ui::Context& cx) {
      if (!t.blinking) return;
      t.caret_visible = !t.caret_visible;
      cx.notify();
    });
    return false;
  });
  // run_after fires once, so each tick arms the next. With the list empty nothing is pending, and
  // the next add() starts it again.
  if (!fields_.empty()) arm();
}

void TextInput::start_blink(const korvo_ui::Entity<TextInput>& field) {
  TextInput& t = *field;
  if (t.blink_started) return;
  t.blink_started = true;
  t.blink_ = CaretBlink::for_app(field.app());
  t.blink_->add(field.downgrade());
}

void TextInput::set_focused(bool focused) {
  if (focused == blinking) return;
  blinking = focused;
  // This runs on blur too: tick() skips the field from then on, so a caret hidden at that moment
  // would stay hidden.
  caret_visible = true;
  if (focused && blink_) blink_->restart();
}

}  // namespace korvo::gui::text_input
