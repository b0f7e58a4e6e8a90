// korvo/gui/highlight/textmate/scope.cpp — scopes on the interned table, and the scope stack.
#include "korvo/gui/highlight/textmate/scope.h"

#include <algorithm>

#include "korvo/gui/highlight/textmate/internal/scope_table.h"

namespace korvo::gui::highlight::textmate {

using internal::ScopeTable;

// Scopes are ids into one process-wide table: parsing interns a name there, and the prefix test,
// atom count and name look the id up again. The stack keeps its scopes in a vector with the
// innermost at the back. Each operation works on that end, so operations must be applied in the
// order they were yielded.
std::expected<Scope, Error> Scope::parse(std::string_view name) {
  auto id = ScopeTable::instance().intern(name);
  if (!id) return std::unexpected(id.error());
  return Scope(*id);
}

bool Scope::is_prefix_of(Scope other) const {
  if (id_ == other.id_) return true;
  const auto& mine = ScopeTable::instance().entry(id_).atoms;
  const auto& theirs = ScopeTable::instance().entry(other.id_).atoms;
  // The size test must come first, as std::equal reads as many of their atoms as there are of
  // mine.
  return mine.size() <= theirs.size() && std::equal(mine.begin(), mine.end(), theirs.begin());
}

std::size_t Scope::atom_count() const { return ScopeTable::instance().entry(id_).atoms.size(); }

std::string_view Scope::name() const { return ScopeTable::instance().entry(id_).name; }

std::expected<void, Error> ScopeStack::apply(const ScopeStackOp& op) {
  if (op.kind() == ScopeStackOp::Kind::Push) {
    scopes_.push_back(op.scope());
    return {};
  }
  // Tested before the erase, whose start would otherwise lie before begin(): with 1 scope held, a
  // pop of 2 returns here.
  if (op.count() > scopes_.size()) return std::unexpected(Error{ErrorKind::StackUnderflow, {}});
  scopes_.erase(scopes_.end() - op.count(), scopes_.end());
  return {};
}

}  // namespace korvo::gui::highlight::textmate
