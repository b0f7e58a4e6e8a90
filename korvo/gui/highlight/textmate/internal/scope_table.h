// korvo/gui/highlight/textmate/internal/scope_table.h — the process-wide table of interned
// scopes and atoms behind `Scope`. A scope is interned once and kept for the life of the process;
// entries never move, so an id that a thread was handed can be read without the lock. The table
// holds at most kMaxScopes scopes, so that text which names ever new scopes (grammars build names
// from captured words) cannot grow it without bound.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo/gui/highlight/textmate/error.h"

namespace korvo::gui::highlight::textmate::internal {

struct ScopeEntry {
  std::string name;
  std::vector<std::uint32_t> atoms;
};

class ScopeTable {
 public:
  static constexpr std::size_t kMaxNameBytes = 512;
  static constexpr std::size_t kMaxAtoms = 64;

  static ScopeTable& instance();

  // The id of the scope named `name`, interning it on first sight.
  std::expected<std::uint32_t, Error> intern(std::string_view name);
  // A scope's entry; `id` came from intern().
  const ScopeEntry& entry(std::uint32_t id) const {
    return chunks_[id >> kChunkBits].load(std::memory_order_acquire)[id & (kChunkSize - 1)];
  }

 private:
  static constexpr std::uint32_t kChunkBits = 12;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::uint32_t kMaxChunks = 256;  // 1,048,576 scopes

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Ids = std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>>;

  std::uint32_t atom_id(std::string_view atom);  // under mu_

  std::mutex mu_;
  Ids scopes_;               // guarded by mu_
  Ids atoms_;                // guarded by mu_
  std::uint32_t count_ = 0;  // guarded by mu_
  std::array<std::atomic<ScopeEntry*>, kMaxChunks> chunks_{};
};

}  // namespace korvo::gui::highlight::textmate::internal
