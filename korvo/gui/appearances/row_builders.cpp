// korvo/gui/appearances/row_builders.cpp — segment ids and the busy pulse.
#include "korvo/gui/appearances/row_builders.h"

#include "korvo/gui/style/skeleton.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::appearances {

std::string segment_id(std::string_view stem, std::string_view label) {
  std::string id = "korvo-";
  id += stem;
  // The stem goes in byte for byte and only the label is lowered, so two labels that differ only
  // in case give the same id within one row.
  id += '-';
  id += korvo_client::unicode::to_lower(label);
  return id;
}

korvo_ui::Element busy_pulse(korvo_ui::Element element, float t) {
  return std::move(element).opacity(style::skeleton_opacity(t));
}

}  // namespace korvo::gui::appearances
