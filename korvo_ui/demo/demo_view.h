// korvo_ui/demo/demo_view.h — the demo window's view: flex cases, a 10,000-row virtual list, a
// truncated text, a drag source and drop target, a tooltip and an overlay menu.
#pragma once

#include "korvo_ui/entity.h"
#include "korvo_ui/window.h"

#include <string>

namespace korvo_ui::demo {

struct Chip {
  std::string label;
};

class DemoView {
 public:
  DemoView() : rows_(10'000, 200) {}
  Element render(Window& window, Context& cx);

 private:
  Element header(Context& cx);
  Element flex_cases();
  Element drag_and_drop(Context& cx);
  Element row_list();

  ListState rows_;
  bool menu_open_ = false;
  int drops_ = 0;
  std::string last_drop_ = "nothing yet";
  int menu_generation_ = 0;
};

}  // namespace korvo_ui::demo
