// testing/fake_dasko/client_message_text.cpp — a client message as the event log shows it: the
// variant's name and its fields. Its own file: a format for each of the message's variants makes
// most of what the log's code costs to compile.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/wire.h"
#include "testing/fake_dasko/event_log.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace cm = korvo_client::client_message;
using korvo_client::KeyCode;
using korvo_client::MouseKind;

// The limit is applied to the raw bytes before quoting, so escapes can make the logged text longer
// than kLoggedTextBytes. A text of exactly that many bytes is not cut. The dump has no indentation
// and escapes line feeds, which keeps the result on one line; non-ASCII characters stay as they
// are.
std::string json_quoted(std::string_view text) {
  const bool cut = text.size() > kLoggedTextBytes;
  // A cut can split a character; the replacement handler turns the stray bytes into U+FFFD.
  std::string out = korvo_client::Json(std::string(text.substr(0, kLoggedTextBytes)))
                        .dump(-1, ' ', false, korvo_client::Json::error_handler_t::replace);
  // The dots go after the closing quote, so a shortened text can be told from one that itself ends
  // in three dots.
  if (cut) out += "...";
  return out;
}

// Indexed by the numeric value of the kind, so the order here must follow the enum. A name too
// many fails to compile, but a missing one only leaves an empty name at the end.
constexpr std::array<std::string_view, KeyCode::kKinds> kKeyNames{
    "Backspace", "Enter",   "Left",     "Right",   "Up",      "Down",    "Home",
    "End",       "PageUp",  "PageDown", "Tab",     "BackTab", "Delete",  "Insert",
    "Function",  "Char",    "Null",     "Escape",  "Extra18", "Extra19", "Extra20",
    "Extra21",   "Extra22", "Extra23",  "Extra24", "Extra25", "Extra26"};

// The lookup is unchecked: the kind must be below KeyCode::kKinds. The value is shown just for the
// kinds that have their own case; for the others it is dropped.
std::string key_code(const KeyCode& code) {
  const std::string_view name = kKeyNames[static_cast<std::size_t>(code.kind)];
  switch (code.kind) {
    case KeyCode::Kind::Char: {
      // The character goes through the wire encoder into bytes and then through json_quoted, so a
      // quote or a control character shows up escaped.
      std::vector<std::uint8_t> utf8;
      korvo_client::wire::Writer(utf8).character(code.value);
      return fmt::format("Char({})", json_quoted(std::string(utf8.begin(), utf8.end())));
    }
    case KeyCode::Kind::Function:
    case KeyCode::Kind::Extra25:
    case KeyCode::Kind::Extra26:
      // A Function key with value 5 reads Function(5).
      return fmt::format("{}({})", name, code.value);
    default:
      return std::string(name);
  }
}

// These short tables are indexed straight from enum values too, without a bounds check, so a new
// enumerator needs its name added here in the same position.
constexpr std::array<std::string_view, 3> kKeyEventKinds{"Press", "Repeat", "Release"};
constexpr std::array<std::string_view, 3> kButtons{"Left", "Right", "Middle"};
constexpr std::array<std::string_view, MouseKind::kKinds> kMouseKinds{
    "Down", "Up", "Drag", "Move", "WheelNegative", "WheelPositive", "Extra6", "Extra7"};
constexpr std::array<std::string_view, 3> kPeekKinds{"Background", "Preview", "Foreground"};

// The button is looked up for presses, releases and drags alone; moves and wheel turns ignore the
// field, whatever it holds.
std::string mouse_kind(const MouseKind& kind) {
  const std::string_view name = kMouseKinds[static_cast<std::size_t>(kind.kind)];
  switch (kind.kind) {
    case MouseKind::Kind::Down:
    case MouseKind::Kind::Up:
    case MouseKind::Kind::Drag:
      return fmt::format("{}({})", name, kButtons[static_cast<std::size_t>(kind.button)]);
    default:
      return std::string(name);
  }
}

std::string side(const korvo_client::SideConfig& s) {
  // This vector must live until the format call below has finished, because fmt::join refers to
  // its elements instead of copying them.
  std::vector<std::string> docks;
  for (const auto& d : s.docks) docks.push_back(json_quoted(d));
  // The parentheses keep the two sides apart, since ShellSidebars prints both on one line with the
  // same field names. Docks a and b give docks=["a","b"].
  return fmt::format("(visible={} width={} docks=[{}] sizes=[{}])", s.visible, s.width,
                     fmt::join(docks, ","), fmt::join(s.sizes, ","));
}

std::string rgb(const korvo_protocol::frame::Rgb& c) {
  // Each channel is padded to two lowercase hex digits: 255, 128, 0 becomes #ff8000.
  return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
}

std::string colors(const std::optional<korvo_client::TerminalColorSet>& set) {
  // A missing set reads "absent", which differs from a set that is present with an empty palette,
  // shown as palette=[].
  if (!set) return "absent";
  std::vector<std::string> base, palette;
  for (const auto& c : set->base) base.push_back(rgb(c));
  for (const auto& c : set->palette) palette.push_back(rgb(c));
  return fmt::format("base=[{}] palette=[{}]", fmt::join(base, ","), fmt::join(palette, ","));
}

std::string optional_number(const std::optional<std::uint16_t>& v) {
  // A present zero prints 0, so it is not confused with an unset value.
  return v ? fmt::format("{}", *v) : std::string("none");
}

}  // namespace

// There is no catch-all handler: a new variant alternative needs its own lambda before this
// compiles, and each lambda must return std::string because std::visit wants one result type.
std::string describe(const korvo_client::ClientMessage& msg) {
  return std::visit(
      korvo_client::Overloaded{
          [](const cm::Hello& m) {
            return fmt::format("Hello version={} columns={} rows={}", m.version, m.columns, m.rows);
          },
          [](const cm::Key& m) {
            return fmt::format("Key code={} modifiers={} kind={} state={}", key_code(m.input.code),
                               m.input.modifiers,
                               kKeyEventKinds[static_cast<std::size_t>(m.input.kind)],
                               m.input.state);
          },
          [](const cm::Mouse& m) {
            return fmt::format("Mouse kind={} column={} row={} modifiers={}",
                               mouse_kind(m.input.kind), m.input.column, m.input.row,
                               m.input.modifiers);
          },
          [](const cm::Paste& m) { return fmt::format("Paste text={}", json_quoted(m.text)); },
          [](const cm::ClipboardImage& m) {
            // Only the size is logged, which keeps image data out of the log.
            return fmt::format("ClipboardImage bytes={}", m.bytes.size());
          },
          [](const cm::Resize& m) {
            return fmt::format("Resize columns={} rows={} second_columns={} second_rows={}",
                               m.columns, m.rows, m.second_columns, m.second_rows);
          },
          [](const cm::PeekMode& m) {
            return fmt::format("PeekMode kind={}", kPeekKinds[static_cast<std::size_t>(m.kind)]);
          },
          [](const cm::DockRequest& m) {
            const auto& r = m.request;
            return fmt::format(
                "DockRequest first={} second={} third={} fourth={} fifth={} sixth={}",
                optional_number(r.first), r.second, r.third, r.fourth, r.fifth, r.sixth);
          },
          [](const cm::ShellSidebars& m) {
            const auto& s = m.sidebars;
            // The unset case must be tested first, since the next test dereferences the optional.
            const std::string files = !s.layout.files_side                               ? "none"
                                      : *s.layout.files_side == korvo_client::Side::Left ? "Left"
                                                                                         : "Right";
            return fmt::format(
                "ShellSidebars revision={} left={} right={} files_side={} "
                "workspace_paths={}",
                s.revision, side(s.layout.left), side(s.layout.right), files, s.workspace_paths);
          },
          [](const cm::FocusTarget& m) {
            return fmt::format("FocusTarget target={}", json_quoted(m.target));
          },
          [](const cm::Unnamed10&) { return std::string("Unnamed10"); },
          [](const cm::Unnamed11&) { return std::string("Unnamed11"); },
          [](const cm::TerminalColors& m) {
            // The nested text follows directly, so the line reads colors=absent or
            // colors=base=[...] palette=[...].
            return fmt::format("TerminalColors colors={}", colors(m.colors));
          },
          [](const cm::Unnamed13& m) {
            return fmt::format("Unnamed13 first={} second={}", m.first, m.second);
          },
          [](const cm::PeekGeometry& m) {
            return fmt::format("PeekGeometry request={} columns={} rows={}", m.request, m.columns,
                               m.rows);
          },
          [](const cm::Unnamed15& m) {
            // Because the text is quoted, a "first=" inside it cannot pass for the field that
            // follows.
            return fmt::format("Unnamed15 text={} first={} second={}", json_quoted(m.text), m.first,
                               m.second);
          },
          [](const cm::Keepalive& m) { return fmt::format("Keepalive counter={}", m.counter); },
          [](const cm::ClipboardReceipt& m) {
            return fmt::format("ClipboardReceipt receipt={}", m.receipt);
          },
      },
      msg);
}

}  // namespace korvo_testing::fake_dasko
