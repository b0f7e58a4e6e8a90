// korvo_ui/action.h — actions as named types, key bindings with context predicates, and the
// keymap that picks the binding for a key press from the focused element's context path.
//   struct DeleteLine { static constexpr std::string_view kName = "editor::DeleteLine"; };
//   keymap.bind<DeleteLine>("cmd-shift-k", "Editor");
//   div().key_context("Editor").on_action<DeleteLine>([](const DeleteLine&, EventContext&) {...})
#pragma once

#include "korvo_ui/keystroke.h"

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

// An action value of some action type.
class AnyAction {
 public:
  template <class A>
  static AnyAction of(A value) {
    AnyAction a;
    a.id_ = action_id<A>();
    a.name_ = A::kName;
    a.value_ = std::make_shared<A>(std::move(value));
    return a;
  }
  ActionId id() const { return id_; }
  std::string_view name() const { return name_; }
  template <class A>
  const A* as() const {
    return id_ == action_id<A>() ? static_cast<const A*>(value_.get()) : nullptr;
  }

 private:
  ActionId id_ = nullptr;
  std::string_view name_;
  std::shared_ptr<const void> value_;
};

// "Editor" holds where an element of the path has that key context; "!Editor" where none has;
// an empty predicate always holds (a global binding).
struct ContextPredicate {
  std::string name;
  bool negated = false;
  // The depth (index into `path`, root first) of the deepest context that satisfies a positive
  // predicate; -1 for a negated or empty predicate that holds; nullopt when it does not hold.
  std::optional<int> match_depth(const std::vector<std::string_view>& path) const;
};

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
  // The binding for a press at the given context path (root first): the one whose predicate
  // matches deepest, and among equals the one added last. nullptr when none matches.
  const KeyBinding* match(const KeyPress& press, const std::vector<std::string_view>& path) const;
  // The keystroke bound to an action (for menus and tooltips), first binding wins.
  std::optional<Keystroke> keystroke_for(ActionId id) const;
  const std::vector<KeyBinding>& bindings() const { return bindings_; }

 private:
  std::vector<KeyBinding> bindings_;
};

}  // namespace korvo_ui
