// korvo_ui/action.h — actions as named types, the process-wide registry of action names, key
// bindings with context predicates, and the keymap that picks the binding for a key press from
// the focused element's context path.
//   struct DeleteLine { static constexpr std::string_view kName = "editor::DeleteLine"; };
//   keymap.bind<DeleteLine>("cmd-shift-k", "Editor");
//   div().key_context("Editor").on_action<DeleteLine>([](const DeleteLine&, EventContext&) {...})
#pragma once

#include "korvo_ui/keystroke.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_ui {

// A unique tag per action type (the address of a per-type variable), so that dispatch compares
// pointers rather than names or typeid.
using ActionId = const void*;
template <class A>
ActionId action_id() {
  static const char tag = 0;
  return &tag;
}

// An action value of some action type. Copies share the (immutable) value.
class AnyAction {
 public:
  template <class A>
  static AnyAction of(A value) {
    AnyAction a;
    a.id_ = action_id<A>();
    a.name_ = A::kName;
    // An untyped pointer and a plain function as the deleter give the shared count one type for
    // every action type, instead of a control block compiled for each of them in every file that
    // builds actions.
    const void* held = new A(std::move(value));
    a.value_ = std::shared_ptr<const void>(held, +[](const void* p) {
      delete static_cast<const A*>(p);
    });
    if constexpr (std::equality_comparable<A>) {
      a.equal_ = [](const void* x, const void* y) {
        return *static_cast<const A*>(x) == *static_cast<const A*>(y);
      };
    }
    return a;
  }
  ActionId id() const { return id_; }
  std::string_view name() const { return name_; }
  template <class A>
  const A* as() const {
    return id_ == action_id<A>() ? static_cast<const A*>(value_.get()) : nullptr;
  }
  // Same type and equal values; a type without == equals only the copies of one value.
  friend bool operator==(const AnyAction& a, const AnyAction& b) {
    if (a.id_ != b.id_) return false;
    if (a.value_ == b.value_) return true;
    return a.equal_ && a.value_ && b.value_ && a.equal_(a.value_.get(), b.value_.get());
  }

 private:
  ActionId id_ = nullptr;
  std::string_view name_;
  std::shared_ptr<const void> value_;
  bool (*equal_)(const void*, const void*) = nullptr;
};

// What the registry knows of one action type: its name, its identity, how to build one from a
// JSON value (menus and scripts name actions as text), and the text that documents it.
struct ActionRecord {
  std::string_view name;
  ActionId id = nullptr;
  AnyAction (*build)(const nlohmann::ordered_json& value) = nullptr;
  std::string_view documentation;
};

// The builder of an action type without fields: the value is ignored, the result is a new action.
template <class A>
AnyAction build_unit_action(const nlohmann::ordered_json&) {
  return AnyAction::of(A{});
}

// A record's node in the registry's process-wide list. The registering code owns it and keeps it
// for the life of the process (a static); the registry only links it.
struct ActionRegistration {
  ActionRecord record;
  ActionRegistration* next = nullptr;
  std::atomic<bool> linked{false};
};

// Links `node` into the registry. Lock-free (a compare-and-swap on the list head), so that
// registrations may run from static initialisers or threads in any order; a node already linked
// is left as it is. Records are never removed.
void register_action(ActionRegistration& node);
// The record registered under `name` (the last one linked, should two share it), or null.
const ActionRecord* find_action(std::string_view name);
// Every registered record, the last linked first.
std::vector<const ActionRecord*> registered_actions();
// A new action of the type registered under `name`, built from `value`; nullopt for an unknown
// name.
std::optional<AnyAction> build_action(std::string_view name, const nlohmann::ordered_json& value);

// "Editor" holds where an element of the path has that key context; "!Editor" where none has;
// an empty predicate always holds (a global binding).
struct ContextPredicate {
  std::string name;
  bool negated = false;
  // The depth (index into `path`, root first) of the deepest context that satisfies a positive
  // predicate; -1 for a negated or empty predicate that holds; nullopt when it does not hold.
  std::optional<int> match_depth(const std::vector<std::string_view>& path) const;
};

// "X" or "!X" with X one context name; empty text is the predicate that always holds. nullopt
// for a lone "!" or an expression (spaces, "&&", "||", ">", parentheses), which this layer does
// not have.
std::optional<ContextPredicate> parse_context_predicate(std::string_view text);

struct KeyBinding {
  Keystroke keystroke;
  ContextPredicate context;
  std::function<AnyAction()> make_action;
  ActionId action = nullptr;
};

class Keymap {
 public:
  // Adds a binding. False (and nothing added) when the chord or the predicate does not parse.
  template <class A>
  bool bind(std::string_view chord, std::string_view context = {}) {
    return add(
        chord, context, [] { return AnyAction::of(A{}); }, action_id<A>());
  }
  bool add(std::string_view chord, std::string_view context, std::function<AnyAction()> make,
           ActionId id);
  // Adds a binding built elsewhere (a fixed key map parsed once).
  void add(KeyBinding binding) { bindings_.push_back(std::move(binding)); }
  // The binding for a press at the given context path (root first). A binding on the key as
  // typed wins over one on the key without Shift (on a German layout Ctrl+Shift+0 types "=",
  // which is cmd-= rather than cmd-0); then the one whose predicate matches deepest; among
  // equals the one added last. nullptr when none matches.
  const KeyBinding* match(const KeyPress& press, const std::vector<std::string_view>& path) const;
  // The keystroke bound to an action (for menus and tooltips), first binding wins.
  std::optional<Keystroke> keystroke_for(ActionId id) const;
  const std::vector<KeyBinding>& bindings() const { return bindings_; }

 private:
  std::vector<KeyBinding> bindings_;
};

}  // namespace korvo_ui
