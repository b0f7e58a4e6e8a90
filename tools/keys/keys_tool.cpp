// tools/keys/keys_tool.cpp — korvo-keys encode and map.
#include "tools/keys/keys_tool.h"

#include <fmt/format.h>

#include "korvo/gui/keys/key_event.h"
#include "korvo/gui/keys/keymap.h"

namespace korvo::tools::keys {
namespace {

namespace gk = korvo::gui::keys;

// Builds a key press from command-line words and prints what a terminal pane would send for it,
// and lists the key map with its Linux chords. `encode` only parses; the decision lies in
// `describe_unbound_press`, which the watch window calls too, so both report a key alike.
constexpr std::string_view kEncodeUsage =
    "usage: korvo-keys encode KEY [--ctrl] [--alt] [--shift] [--super] [--text T]\n";

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    // The space goes before every byte but the first, so bytes 1 and 15 give "01 0F".
    if (!out.empty()) out += ' ';
    out += fmt::format("{:02X}", b);
  }
  return out;
}

}  // namespace

std::string describe_unbound_press(const korvo_ui::KeyPress& press, std::string_view typed_text) {
  // Asked first, because a held-back chord must not be turned into a payload: Ctrl+Shift+C stops
  // here, while Ctrl+Shift+K goes on.
  if (gk::held_back(press)) return "held back";
  auto key = gk::key_event(press, typed_text, korvo_client::KeyEventKind::Press);
  if (!key) return "none";
  return "payload " + hex(gk::key_message_payload(*key));
}

ToolResult encode(std::span<const std::string_view> args) {
  korvo_ui::KeyPress press;
  std::string text;
  bool have_key = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--ctrl") {
      press.modifiers.control = true;
    } else if (a == "--alt") {
      press.modifiers.alt = true;
    } else if (a == "--shift") {
      press.modifiers.shift = true;
    } else if (a == "--super") {
      press.modifiers.super_key = true;
    } else if (a == "--text") {
      if (i + 1 == args.size()) return {2, {}, "korvo-keys: --text needs a value\n"};
      // Stepping past the value here lets the text itself begin with "--".
      text = std::string(args[++i]);
    } else if (a.starts_with("--") || have_key) {
      return {2, {}, fmt::format("korvo-keys: unexpected argument '{}'\n{}", a, kEncodeUsage)};
    } else {
      press.key = std::string(a);
      have_key = true;
    }
  }
  if (!have_key) return {2, {}, std::string(kEncodeUsage)};
  std::string line = describe_unbound_press(press, text);
  // Drops the 8 characters of "payload "; "none" and "held back" stay whole.
  if (line.starts_with("payload ")) line.erase(0, 8);
  return {0, line + "\n", {}};
}

std::string chord_text(const korvo_ui::Keystroke& k) {
  std::string out;
  if (k.modifiers.control) out += "Ctrl+";
  if (k.modifiers.shift) out += "Shift+";
  if (k.modifiers.alt) out += "Alt+";
  if (k.modifiers.super_key) out += "Super+";
  std::string key = k.key;
  // Raises only a leading ASCII letter: "n" becomes "N" and "tab" becomes "Tab", while digits and
  // punctuation stay.
  if (!key.empty() && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
  return out + key;
}

std::string map_listing() {
  const auto rows = gk::key_map();
  const auto bindings = gk::bind_keys();
  std::string out;
  // Row i and binding i must describe the same entry, so both lists need the same order.
  for (std::size_t i = 0; i < rows.size() && i < bindings.size(); ++i) {
    const auto& r = rows[i];
    out += fmt::format("{:>2}  {:<16} {:<20} {:<10} {}\n", i + 1, r.keystroke,
                       chord_text(bindings[i].keystroke), r.context.empty() ? "-" : r.context,
                       r.action_name);
  }
  return out;
}

}  // namespace korvo::tools::keys
