// korvo/gui/highlight/textmate/internal/scope_table.cpp — interning scopes and their atoms.
#include "korvo/gui/highlight/textmate/internal/scope_table.h"

namespace korvo::gui::highlight::textmate::internal {

ScopeTable& ScopeTable::instance() {
  // Never destroyed: scopes stay valid until the process ends, also for threads still running.
  static ScopeTable* const table = new ScopeTable();
  return *table;
}

std::uint32_t ScopeTable::atom_id(std::string_view atom) {
  auto it = atoms_.find(atom);
  if (it != atoms_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(atoms_.size());
  atoms_.emplace(std::string(atom), id);
  return id;
}

std::expected<std::uint32_t, Error> ScopeTable::intern(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) {
    return std::unexpected(Error{ErrorKind::BadScope, std::string(name.substr(0, kMaxNameBytes))});
  }
  // A space separates scopes in a rule's name, so no scope holds one. Other characters may come
  // from the text (a heredoc's delimiter, tab and all), and stay.
  std::size_t atoms = 1;
  for (char c : name) {
    if (c == ' ') return std::unexpected(Error{ErrorKind::BadScope, std::string(name)});
    if (c == '.') ++atoms;
  }
  if (atoms > kMaxAtoms) return std::unexpected(Error{ErrorKind::BadScope, std::string(name)});

  std::scoped_lock lock(mu_);
  if (auto it = scopes_.find(name); it != scopes_.end()) return it->second;
  if (count_ == kMaxChunks * kChunkSize)
    return std::unexpected(Error{ErrorKind::ScopeTableFull, {}});
  const std::uint32_t id = count_;
  ScopeEntry* chunk = chunks_[id >> kChunkBits].load(std::memory_order_relaxed);
  if (chunk == nullptr) {
    chunk = new ScopeEntry[kChunkSize];
    chunks_[id >> kChunkBits].store(chunk, std::memory_order_release);
  }
  ScopeEntry& entry = chunk[id & (kChunkSize - 1)];
  entry.name.assign(name);
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    entry.atoms.push_back(atom_id(name.substr(start, dot - start)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  scopes_.emplace(std::string(name), id);
  ++count_;
  return id;
}

}  // namespace korvo::gui::highlight::textmate::internal
