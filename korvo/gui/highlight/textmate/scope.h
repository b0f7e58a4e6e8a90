// korvo/gui/highlight/textmate/scope.h — scopes, the operations a parse yields, and the stack
// they build. A scope ("string.quoted.double.js") is parsed once into interned atoms and is then
// a small value: equal scopes compare as integers, and the prefix test compares atoms, never
// strings ("string" is a prefix of string.quoted.double, "keyword" is not one of keywords).
//   auto selector = Scope::parse("string");
//   if (selector && selector->is_prefix_of(stack.scopes().back())) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/textmate/error.h"

namespace korvo::gui::highlight::textmate {

class Scope {
 public:
  // The scope named `name`: dot-separated atoms, no space, at most 64 atoms and 512 bytes.
  // The same name always gives the same scope, from any thread.
  static std::expected<Scope, Error> parse(std::string_view name);

  // Whether this scope's atoms are the leading atoms of `other`'s (a scope is its own prefix).
  bool is_prefix_of(Scope other) const;
  std::size_t atom_count() const;
  // The name it was parsed from; valid for the life of the process.
  std::string_view name() const;

  friend bool operator==(Scope, Scope) = default;

 private:
  friend class ScopeStackOp;
  explicit Scope(std::uint32_t id) : id_(id) {}
  std::uint32_t id_;
};

// One change to a scope stack: push one scope, or pop `count()` scopes.
class ScopeStackOp {
 public:
  enum class Kind : std::uint8_t { Push, Pop };

  static ScopeStackOp push(Scope s) { return ScopeStackOp(Kind::Push, s.id_); }
  static ScopeStackOp pop(std::uint32_t count) { return ScopeStackOp(Kind::Pop, count); }

  Kind kind() const { return kind_; }
  // The pushed scope; only for a push.
  Scope scope() const { return Scope(payload_); }
  // The number of scopes popped; only for a pop.
  std::uint32_t count() const { return payload_; }

  friend bool operator==(const ScopeStackOp&, const ScopeStackOp&) = default;

 private:
  ScopeStackOp(Kind kind, std::uint32_t payload) : kind_(kind), payload_(payload) {}
  Kind kind_;
  std::uint32_t payload_;
};

// The operations of one line, at byte offsets into it, in order.
using LineOps = std::vector<std::pair<std::size_t, ScopeStackOp>>;

// The scopes in force at a point of the text, outermost first.
class ScopeStack {
 public:
  // Applies `op`; a pop of more scopes than the stack holds is an error and changes nothing.
  std::expected<void, Error> apply(const ScopeStackOp& op);
  std::span<const Scope> scopes() const { return scopes_; }
  bool empty() const { return scopes_.empty(); }
  void clear() { scopes_.clear(); }

 private:
  std::vector<Scope> scopes_;
};

}  // namespace korvo::gui::highlight::textmate
