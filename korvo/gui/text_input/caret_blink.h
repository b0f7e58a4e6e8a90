// korvo/gui/text_input/caret_blink.h — one blink timer for every text field of an app, on the
// app's clock: each period it flips the caret of the fields that are blinking (focused) and asks
// their windows to redraw. A field joins when its painter first draws it; a field that is gone
// drops out, and with no field left the timer stops.
//   CaretBlink::for_app(app)->add(field.downgrade());
// UI thread only.
#pragma once

#include "korvo/gui/text_input/text_input.h"
#include "korvo_ui/app.h"
#include "korvo_ui/entity.h"

#include <memory>
#include <vector>

namespace korvo::gui::text_input {

class CaretBlink : public std::enable_shared_from_this<CaretBlink> {
 public:
  // The app's one timer, made on first use and kept while some field holds it.
  static std::shared_ptr<CaretBlink> for_app(korvo_ui::App& app);

  explicit CaretBlink(korvo_ui::App& app) : app_(app) {}
  // Starts blinking `field` (once per field); starts the timer when it was idle.
  void add(korvo_ui::WeakEntity<TextInput> field);
  // The next flip comes a whole period from now, so that a field just focused shows a solid
  // caret for that long.
  void restart();
  std::size_t field_count() const { return fields_.size(); }

 private:
  void arm();
  void tick();

  korvo_ui::App& app_;
  std::vector<korvo_ui::WeakEntity<TextInput>> fields_;
  korvo_ui::Task timer_;
};

}  // namespace korvo::gui::text_input
