// korvo/gui/text_input/field_test_support.h — a headless window that shows one TextInput wired
// as its render wires it (focus, key table ahead of the bindings, platform text entry, blink),
// for the field's tests. Keys go through the window's dispatch or straight to the key table.
//   FieldWindow w("ab");
//   w.focus();  w.t.key("ctrl-a");  EXPECT_EQ(w.selection(), std::pair(0, 2));
#pragma once

#include "korvo/gui/text_input/input_handler.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo_ui/harness.h"

#include <string>
#include <string_view>
#include <utility>

namespace korvo::gui::text_input {

struct FieldWindow {
  korvo_ui::TestWindow t{QSizeF(400, 200)};
  korvo_ui::Entity<TextInput> field;

  explicit FieldWindow(std::string_view text = "", bool multi_line = false)
      : field(korvo_ui::Entity<TextInput>::create(t.app(), text, "Placeholder", FieldFont{},
                                                  multi_line, korvo_ui::TextStyle{}, 12.0f)) {
    t.set_root_render([this](korvo_ui::Window& w) {
      auto area = korvo_ui::div().id("field").w(korvo_ui::px(300)).h(korvo_ui::px(20));
      attach_input(area, field, w);
      return korvo_ui::div().size_full().child(std::move(area));
    });
    t.draw();
  }

  void focus() {
    field->focus.focus(t.window());
    t.draw();
  }
  // The key table's answer for a chord, without the window around it.
  bool handle(std::string_view chord) {
    auto k = korvo_ui::parse_keystroke(chord);
    korvo_ui::KeyPress press{k->modifiers, k->key, {}};
    bool taken =
        field.update([&](TextInput& f, korvo_ui::Context& cx) { return f.handle_key(press, cx); });
    t.draw();
    return taken;
  }
  const std::string& text() const { return field->shared_text->text(); }
  std::size_t head() const { return field->shared_text->head(); }
  std::pair<std::size_t, std::size_t> selection() const {
    return {field->shared_text->anchor(), field->shared_text->head()};
  }
  void select(std::size_t anchor, std::size_t head) {
    field->shared_text->set_selection(anchor, head);
  }
};

}  // namespace korvo::gui::text_input
