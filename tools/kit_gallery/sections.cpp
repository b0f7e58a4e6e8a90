// tools/kit_gallery/sections.cpp — the list of the gallery's sections, in page order (the page
// deals them into its columns left to right).
#include "tools/kit_gallery/sections.h"

namespace korvo::tools::kit_gallery {

std::vector<Section> all_sections() {
  return {
      {"Buttons", &buttons_section},
      {"Layout and text", &layout_section},
      {"Meter track and cards", &cards_section},
      {"State dot and state badge", &marks_section},
      {"Toasts", &toasts_section},
      {"Loading skeletons", &skeletons_section},
      {"Switch and bare text field", &switch_section},
      {"Tabs, slider, choices, fields, tree rows", &forms_section},
  };
}

}  // namespace korvo::tools::kit_gallery
