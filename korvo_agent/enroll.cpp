// korvo_agent/enroll.cpp — the words of the access levels, the clock, and making a code.
#include "korvo_agent/enroll.h"

#include <sodium.h>

#include <array>
#include <cassert>
#include <chrono>

namespace korvo_agent::enroll {

std::optional<Level> parse_level(std::string_view word) {
  if (word == "view") return Level::View;
  if (word == "control") return Level::Control;
  if (word == "operate") return Level::Operate;
  return std::nullopt;
}

std::uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

Enrollment Enrollment::generate_at(std::uint64_t now, std::uint64_t lifetime, Level level) {
  // Idempotent and thread-safe; it fails only where the system has no random source at all.
  [[maybe_unused]] static const bool ready = sodium_init() >= 0;
  assert(ready);
  std::array<unsigned char, 8> random{};
  randombytes_buf(random.data(), random.size());
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string code;
  code.reserve(19);
  for (std::size_t i = 0; i < random.size(); ++i) {
    if (i > 0 && i % 2 == 0) code += '-';
    code += kDigits[random[i] >> 4];
    code += kDigits[random[i] & 0xf];
  }
  sodium_memzero(random.data(), random.size());
  return Enrollment{std::move(code), now + lifetime, level};
}

}  // namespace korvo_agent::enroll
