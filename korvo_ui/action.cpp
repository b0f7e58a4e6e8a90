// korvo_ui/action.cpp — context predicates and binding lookup.
#include "korvo_ui/action.h"

namespace korvo_ui {

std::optional<int> ContextPredicate::match_depth(const std::vector<std::string_view>& path) const {
  if (name.empty()) return -1;
  int deepest = -1;
  for (int i = 0; i < static_cast<int>(path.size()); ++i) {
    if (path[i] == name) deepest = i;
  }
  if (negated) return deepest < 0 ? std::optional<int>(-1) : std::nullopt;
  return deepest < 0 ? std::nullopt : std::optional<int>(deepest);
}

bool Keymap::add(std::string_view chord, std::string_view context, std::function<AnyAction()> make,
                 ActionId id) {
  auto k = parse_keystroke(chord);
  if (!k) return false;
  ContextPredicate pred;
  if (!context.empty() && context.front() == '!') {
    pred.negated = true;
    context.remove_prefix(1);
    if (context.empty()) return false;
  }
  for (char c : context) {
    if (c == ' ' || c == '!' || c == '>' || c == '&' || c == '|' || c == '(' || c == ')') {
      return false;
    }
  }
  pred.name = std::string(context);
  bindings_.push_back(KeyBinding{*k, std::move(pred), std::move(make), id});
  return true;
}

const KeyBinding* Keymap::match(const KeyPress& press,
                                const std::vector<std::string_view>& path) const {
  const KeyBinding* best = nullptr;
  int best_depth = -2;
  for (const auto& b : bindings_) {
    if (!b.keystroke.matches(press)) continue;
    auto depth = b.context.match_depth(path);
    if (!depth) continue;
    if (*depth >= best_depth) {
      best = &b;
      best_depth = *depth;
    }
  }
  return best;
}

std::optional<Keystroke> Keymap::keystroke_for(ActionId id) const {
  for (const auto& b : bindings_) {
    if (b.action == id) return b.keystroke;
  }
  return std::nullopt;
}

}  // namespace korvo_ui
