// korvo/gui/appearances/vibrancy.cpp — the state steps of the blur behind a window.
#include "korvo/gui/appearances/vibrancy.h"

#include <algorithm>

namespace korvo::gui::appearances {

// Moves the state between no effect and one effect in place, asking the backend just when a level
// above 0 finds none.
void apply_vibrancy(VibrancyState& state, VibrancyBackend& backend, float alpha) {
  // A comparison with NaN is false, so NaN takes the 0 branch.
  const float a = alpha > 0 ? std::min(alpha, 1.0f) : 0.0f;
  if (a == 0) {
    state.effect.reset();
    state.applied_alpha.reset();
    return;
  }
  if (state.effect) {
    if (state.applied_alpha == a) return;
  } else {
    state.effect = backend.create();
    state.applied_alpha.reset();
    if (!state.effect) return;
  }
  state.effect->set_alpha(a);
  state.applied_alpha = a;
}

}  // namespace korvo::gui::appearances
