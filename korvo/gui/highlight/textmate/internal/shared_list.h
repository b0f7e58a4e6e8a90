// korvo/gui/highlight/textmate/internal/shared_list.h — persistent singly linked lists for the
// parse: the scope lists that tokens carry and the stack of rules in force. A node is shared by
// every list that extends it and freed when the last one goes; the count is not atomic because a
// list never leaves the parse state that made it. Releasing a long list walks it in a loop, so a
// stack nested thousands deep does not recurse on the C++ stack.
#pragma once

#include <cstdint>
#include <utility>

namespace korvo::gui::highlight::textmate::internal {

template <typename Node>
class Ref {
 public:
  Ref() = default;
  // Takes a node just made with `new` (its count at 0).
  static Ref adopt(Node* node) {
    Ref r;
    r.node_ = node;
    ++node->refs;
    return r;
  }
  Ref(const Ref& o) : node_(o.node_) {
    if (node_ != nullptr) ++node_->refs;
  }
  Ref(Ref&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(node_, o.node_);
    return *this;
  }
  ~Ref() { release(node_); }

  Node* get() const { return node_; }
  Node* operator->() const { return node_; }
  Node& operator*() const { return *node_; }
  explicit operator bool() const { return node_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.node_ == b.node_; }

 private:
  static void release(Node* node) {
    while (node != nullptr && --node->refs == 0) {
      Node* parent = std::exchange(node->parent.node_, nullptr);
      delete node;
      node = parent;
    }
  }
  Node* node_ = nullptr;
};

}  // namespace korvo::gui::highlight::textmate::internal
