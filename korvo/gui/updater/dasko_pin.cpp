// korvo/gui/updater/dasko_pin.cpp — the pin's lines and their faults.
#include "korvo/gui/updater/dasko_pin.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "korvo/gui/updater/internal/pin_text.h"
#include "korvo/gui/updater/internal/words.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::updater {
namespace {

using korvo_client::unicode::trim_white_space;

// Each fault of the parser goes through here, so its text starts with the pin's file name wherever
// in the loop it arose.
EngineError pin_error(std::string detail) { return EngineError::parse("dasko.pin: " + detail); }

// The length test comes first, so a digest cut short or run on fails whatever its digits are. Both
// cases pass here, and the caller folds them.
bool is_hex_digest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::expected<DaskoPin, EngineError> parse_dasko_pin(std::string_view text) {
  DaskoPin pin;
  std::optional<Version> version;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF gives npos. The test for it matters because npos + 1 wraps to 0,
    // which would remove nothing and keep the loop on that line for good.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_white_space(line);
    if (line.empty() || line.starts_with('#')) continue;

    const auto words = internal::split_white_space(line);
    if (words.size() != 2) {
      return std::unexpected(pin_error(fmt::format("unreadable line `{}`", line)));
    }
    if (words[0] == "version") {
      std::string_view bare = words[1];
      if (bare.starts_with('v')) bare.remove_prefix(1);
      auto parsed = parse_version(bare);
      if (!parsed) {
        // The error quotes the word as written, not the stripped form: "vv1.2.3" loses one "v",
        // "v1.2.3" fails to parse, and the message still shows `vv1.2.3`.
        const EngineError tag = EngineError::parse(
            fmt::format("tag `{}`: expected a semantic version such as 1.2.3", words[1]));
        return std::unexpected(pin_error("version: " + tag.message()));
      }
      version = std::move(*parsed);
      continue;
    }
    if (!is_hex_digest(words[1])) {
      return std::unexpected(pin_error(fmt::format("`{}` has no SHA-256", words[0])));
    }
    pin.entries.push_back(DaskoPinEntry{std::string(words[0]), lower_ascii(words[1])});
  }
  // Checked after the loop, so the version line may stand anywhere, and a bad line is reported
  // before a missing version.
  if (!version) return std::unexpected(pin_error("no version line"));
  pin.version = std::move(*version);
  return pin;
}

std::expected<DaskoPin, EngineError> pinned_daemon_version() {
  return parse_dasko_pin(internal::builtin_pin_text());
}

}  // namespace korvo::gui::updater
