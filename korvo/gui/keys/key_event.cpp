// korvo/gui/keys/key_event.cpp — the conversion of a key press to the protocol's key event, and
// the shortcut keys a terminal pane holds back.
#include "korvo/gui/keys/key_event.h"

#include <charconv>
#include <string>

#include "korvo_client/client_message.h"
#include "korvo_client/codec.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::keys {
namespace {

using korvo_client::KeyCode;
using Kind = KeyCode::Kind;

std::optional<Kind> named_code(std::string_view key, bool shift) {
  struct Named {
    std::string_view name;
    Kind kind;
  };
  static constexpr Named kNamed[] = {
      {"backspace", Kind::Backspace}, {"enter", Kind::Enter},     {"left", Kind::Left},
      {"right", Kind::Right},         {"up", Kind::Up},           {"down", Kind::Down},
      {"home", Kind::Home},           {"end", Kind::End},         {"pageup", Kind::PageUp},
      {"pagedown", Kind::PageDown},   {"backtab", Kind::BackTab}, {"delete", Kind::Delete},
      {"del", Kind::Delete},          {"insert", Kind::Insert},   {"null", Kind::Null},
      {"escape", Kind::Escape},       {"esc", Kind::Escape},
  };
  if (key == "tab") return shift ? Kind::BackTab : Kind::Tab;
  for (const Named& n : kNamed) {
    if (n.name == key) return n.kind;
  }
  return std::nullopt;
}

// "f1" .. "f12" (one leading "+" allowed after the f); nullopt for any other number or text.
std::optional<std::uint8_t> function_number(std::string_view rest) {
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || end != rest.data() + rest.size() || value > 255) return std::nullopt;
  if (value < 1 || value > 12) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// The one Unicode scalar value that `text` is, or nullopt (empty, longer, or ill-formed).
std::optional<char32_t> single_scalar(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto d = korvo_client::unicode::decode_at(text, 0);
  if (d.length != text.size()) return std::nullopt;
  // An ill-formed byte reads as U+FFFD of length 1; the real U+FFFD takes three bytes.
  if (d.code_point == 0xFFFD && d.length == 1) return std::nullopt;
  return d.code_point;
}

// X reports Ctrl+C as typing "\x03": a control character is not what the key typed, so the key's
// own name stands for it ("c" with the control bit).
bool is_control_text(std::string_view text) {
  return text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 ||
                              static_cast<unsigned char>(text[0]) == 0x7f);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<TerminalKey> key_event(const korvo_ui::KeyPress& press, std::string_view typed_text,
                                     korvo_client::KeyEventKind kind) {
  const korvo_ui::Modifiers& m = press.modifiers;
  std::uint8_t bits = 0;
  if (m.shift) bits |= korvo_client::kModShift;
  if (m.control) bits |= korvo_client::kModControl;
  if (m.alt) bits |= korvo_client::kModAlt;
  if (m.super_key) bits |= korvo_client::kModSuper;
  auto made = [&](KeyCode code, std::uint8_t mods) { return TerminalKey{code, mods, kind, 0}; };

  const std::string_view key = press.key;
  if (key == "space") return made(KeyCode::character(U' '), bits);
  if (auto named = named_code(key, m.shift)) return made(KeyCode{*named, 0}, bits);
  if (key.size() >= 2 && key.front() == 'f') {
    auto n = function_number(key.substr(1));
    if (!n) return std::nullopt;
    return made(KeyCode::function(*n), bits);
  }

  if (is_control_text(typed_text)) typed_text = {};
  const std::string_view text = typed_text.empty() ? key : typed_text;
  auto c = single_scalar(text);
  if (!c) return std::nullopt;

  // Alt that composed a character (as Option does on a Mac keyboard) has done its work: the
  // character goes without the alt bit. A letter that Alt+Shift or Caps Lock typed in capitals
  // has not been composed, so case alone does not count as a difference.
  if (m.alt && !m.control && !m.super_key && single_scalar(key) && !typed_text.empty() &&
      !equal_ignoring_ascii_case(typed_text, key)) {
    bits &= static_cast<std::uint8_t>(~korvo_client::kModAlt);
  }
  return made(KeyCode::character(*c), bits);
}

bool held_back(const korvo_ui::KeyPress& press) {
  if (!press.modifiers.control || !press.modifiers.shift) return false;
  auto shortcut = [](std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    if (lower == "comma") return true;
    if (lower.size() != 1) return false;
    constexpr std::string_view kKeys = "+,-.0123456789=`abcdhmnpqstvw";
    return kKeys.find(lower[0]) != std::string_view::npos;
  };
  return shortcut(press.key) || (!press.key_unshifted.empty() && shortcut(press.key_unshifted));
}

std::vector<std::uint8_t> key_message_payload(const TerminalKey& key) {
  std::vector<std::uint8_t> out;
  korvo_client::codec::encode(korvo_client::ClientMessage{korvo_client::client_message::Key{key}},
                              out);
  return out;
}

}  // namespace korvo::gui::keys
