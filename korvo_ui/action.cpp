// korvo_ui/action.cpp — the action registry, context predicates and binding lookup.
#include "korvo_ui/action.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace korvo_ui {
namespace {

// The head of the registry's list. Nodes are immutable once linked, so readers need no lock.
std::atomic<ActionRegistration*> registry_head{nullptr};

}  // namespace

void register_action(ActionRegistration& node) {
  if (node.linked.exchange(true, std::memory_order_acq_rel)) return;
  ActionRegistration* head = registry_head.load(std::memory_order_relaxed);
  do {
    node.next = head;
  } while (!registry_head.compare_exchange_weak(head, &node, std::memory_order_release,
                                                std::memory_order_relaxed));
}

const ActionRecord* find_action(std::string_view name) {
  for (const ActionRegistration* n = registry_head.load(std::memory_order_acquire); n;
       n = n->next) {
    if (n->record.name == name) return &n->record;
  }
  return nullptr;
}

std::vector<const ActionRecord*> registered_actions() {
  std::vector<const ActionRecord*> out;
  for (const ActionRegistration* n = registry_head.load(std::memory_order_acquire); n;
       n = n->next) {
    out.push_back(&n->record);
  }
  return out;
}

std::optional<AnyAction> build_action(std::string_view name, const nlohmann::ordered_json& value) {
  const ActionRecord* r = find_action(name);
  if (!r || !r->build) return std::nullopt;
  return r->build(value);
}

std::optional<int> ContextPredicate::match_depth(const std::vector<std::string_view>& path) const {
  if (name.empty()) return -1;
  int deepest = -1;
  for (int i = 0; i < static_cast<int>(path.size()); ++i) {
    if (path[i] == name) deepest = i;
  }
  if (negated) return deepest < 0 ? std::optional<int>(-1) : std::nullopt;
  return deepest < 0 ? std::nullopt : std::optional<int>(deepest);
}

std::optional<ContextPredicate> parse_context_predicate(std::string_view text) {
  ContextPredicate pred;
  if (!text.empty() && text.front() == '!') {
    pred.negated = true;
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
  }
  for (char c : text) {
    if (c == ' ' || c == '!' || c == '>' || c == '&' || c == '|' || c == '(' || c == ')') {
      return std::nullopt;
    }
  }
  pred.name = std::string(text);
  return pred;
}

bool Keymap::add(std::string_view chord, std::string_view context, std::function<AnyAction()> make,
                 ActionId id) {
  auto k = parse_keystroke(chord);
  if (!k) return false;
  auto pred = parse_context_predicate(context);
  if (!pred) return false;
  bindings_.push_back(KeyBinding{*k, std::move(*pred), std::move(make), id});
  return true;
}

const KeyBinding* Keymap::match(const KeyPress& press,
                                const std::vector<std::string_view>& path) const {
  const KeyBinding* best = nullptr;
  std::tuple<bool, int> best_rank{false, -2};
  for (const auto& b : bindings_) {
    if (!b.keystroke.matches(press)) continue;
    auto depth = b.context.match_depth(path);
    if (!depth) continue;
    std::tuple<bool, int> rank{b.keystroke.key == press.key, *depth};
    if (rank >= best_rank) {
      best = &b;
      best_rank = rank;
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
