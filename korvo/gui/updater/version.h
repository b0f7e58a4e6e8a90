// korvo/gui/updater/version.h — semantic versions (MAJOR.MINOR.PATCH, an optional pre-release
// after "-" and build metadata after "+") and their order, for comparing a release feed's version
// with the running client's.
//   auto v = parse_version("2026.11.2-beta.1");  // older than 2026.11.2
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers after "-"; empty for a release
  std::vector<std::string> build;  // identifiers after "+"

  // The canonical text: "1.2.3", "1.2.3-rc.1+b7".
  std::string to_string() const;

  // Major, minor, patch; then a pre-release sorts before the release without one, and
  // pre-release identifiers compare one by one (numbers by value and before words, words by
  // their bytes, a shorter list first); build metadata last, by the same identifier rules, with
  // none sorting first. Equal only when every part is equal.
  friend std::strong_ordering operator<=>(const Version& a, const Version& b);
  friend bool operator==(const Version& a, const Version& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }
};

// Reads exactly a semantic version: three numbers without leading zeros (each fitting 64 bits),
// identifiers of ASCII letters, digits and '-', numeric pre-release identifiers without leading
// zeros. No surrounding blanks and no "v" prefix. nullopt for anything else.
std::optional<Version> parse_version(std::string_view text);

}  // namespace korvo::gui::updater
