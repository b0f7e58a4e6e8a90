// korvo/ctl/command_line.cpp — the grammar of `korvo ctl`: top-level words, the number readers,
// and the usage text every usage error ends with. The browser commands are read in
// browser_command_line.cpp.
#include "korvo/ctl/command_line.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "korvo/ctl/internal/grammar.h"

namespace korvo::ctl {

// Ends without a line feed, so whoever prints it adds one. The sidebar names also stand in the
// error text of sidebar_tab, and the commands in parse_words; keep them in step. The aliases diff
// and git are accepted but not listed here.
const std::string_view kUsage =
    "USAGE:\n"
    "    korvo ctl ping\n"
    "    korvo ctl state\n"
    "    korvo ctl sidebar open [changes|history|files|ports|browser|tolka]\n"
    "    korvo ctl sidebar close\n"
    "    korvo ctl sidebar toggle\n"
    "    korvo ctl tab focus N\n"
    "\n"
    "    korvo ctl ports list\n"
    "    korvo ctl ports forward PORT      # then open localhost:<local_port> it prints\n"
    "    korvo ctl ports stop PORT\n"
    "\n"
    "BROWSER (no one has to say yes: you open tabs of your own, marked as an agent's,\n"
    "and use only those; the person's tabs are theirs, and your tab is locked to them\n"
    "while you work in it until you release it or they press Take over):\n"
    "    korvo ctl browser new [URL] [--no-wait]   # a tab of your own\n"
    "    korvo ctl browser open URL [--tab N] [--no-wait]  # in your tab N, else a new one\n"
    "    korvo ctl browser tabs                    # who opened each, and which you hold\n"
    "    korvo ctl browser close [N]\n"
    "    korvo ctl browser focus N\n"
    "    korvo ctl browser request N [WHY]         # ask to use a tab the person opened;\n"
    "                                               # waits for their yes (allowed, denied)\n"
    "    korvo ctl browser release [N]             # unlock your tabs when done\n"
    "\n"
    "PAGE COMMANDS (your tabs, any address; --tab N picks one, else the selected):\n"
    "    korvo ctl browser snapshot        # the page as text, controls numbered @1, @2, ...\n"
    "    korvo ctl browser html [SELECTOR]\n"
    "    korvo ctl browser text [SELECTOR]\n"
    "    korvo ctl browser click SELECTOR|@N\n"
    "    korvo ctl browser scroll up|down|left|right|top|bottom [PIXELS] [--in SELECTOR|@N]\n"
    "    korvo ctl browser scroll SELECTOR|@N   # bring it into view\n"
    "    korvo ctl browser drag SELECTOR|@N SELECTOR|@N   # press, move to it, let go\n"
    "    korvo ctl browser drag SELECTOR|@N --by DX,DY    # or move by pixels\n"
    "    korvo ctl browser drag --at X,Y --by DX,DY       # from a point in the viewport\n"
    "    korvo ctl browser drag --at X,Y SELECTOR|@N\n"
    "    korvo ctl browser fill SELECTOR|@N TEXT\n"
    "    korvo ctl browser press KEY [SELECTOR|@N]\n"
    "    korvo ctl browser wait SELECTOR|@N [--gone] [--timeout MS]\n"
    "    korvo ctl browser eval [--body] JAVASCRIPT\n"
    "    korvo ctl browser network [--filter TEXT] [--limit N] [--clear]\n"
    "    korvo ctl browser console [--filter TEXT] [--limit N] [--clear]\n"
    "    korvo ctl browser back|forward|reload";

namespace internal {

// Returns the bare unexpected, which converts to an expected of whatever value type the calling
// parser returns.
std::unexpected<std::string> usage_error(std::string_view message) {
  return std::unexpected(fmt::format("{}\n\n{}", message, kUsage));
}

// Word boundaries are lost: {"ping", "extra"} and the single word "ping extra" both give the same
// text.
std::string join(Words words) { return fmt::format("{}", fmt::join(words, " ")); }

// An optional "+" and then one or more decimal digits, at most `max`.
std::optional<std::uint64_t> unsigned_number(std::string_view word, std::uint64_t max) {
  // Only one sign is taken off, so "+80" reads as 80 while "++80" fails at the second plus. A lone
  // "+" is caught by the empty check that follows.
  if (word.starts_with('+')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after every digit, so value never exceeds max when it is multiplied again. With max
    // 65535, "65536" reaches 6553 and then 65536, and is refused. This holds as long as max * 10 +
    // 9 fits in 64 bits. Leading zeros do no harm: "0080" is 80.
    if (value > max) return std::nullopt;
  }
  return value;
}

}  // namespace internal

namespace {

using internal::unsigned_number;
using internal::usage_error;
using internal::Words;

// Refuses "0", "+0" and whatever is above 65535. The limit passed to unsigned_number is what makes
// the narrowing cast below lossless.
std::optional<std::uint16_t> nonzero_u16(std::string_view word) {
  auto value = unsigned_number(word, std::numeric_limits<std::uint16_t>::max());
  if (!value || *value == 0) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// Matches without regard to ASCII case, so "DIFF" gives Changes. The lowering is done by hand and
// does not depend on the locale; the error quotes the word as it was typed.
std::expected<SidebarTab, std::string> sidebar_tab(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "changes" || lower == "diff") return SidebarTab::Changes;
  if (lower == "history" || lower == "git") return SidebarTab::History;
  if (lower == "files") return SidebarTab::Files;
  if (lower == "ports") return SidebarTab::Ports;
  if (lower == "browser") return SidebarTab::Browser;
  if (lower == "tolka") return SidebarTab::Tolka;
  return std::unexpected(fmt::format(
      "unknown sidebar tab {}; use changes|history|files|ports|browser|tolka", quote_word(word)));
}

}  // namespace

std::string quote_word(std::string_view word) {
  std::string out = "\"";
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Taken as unsigned because char may be signed, and bytes from 0x80 up would then be negative
    // and pass the test for values below 0x20.
    const auto byte = static_cast<unsigned char>(word[i]);
    // In these cases continue moves on to the next byte of the word, while the break in default
    // only leaves the switch and goes on to the range checks below.
    switch (byte) {
      case '\0':
        out += "\\0";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\u{{{:x}}}", byte);
    } else if (byte == 0xc2 && i + 1 < word.size() &&
               static_cast<unsigned char>(word[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(word[i + 1]) <= 0x9f) {
      // U+0080 to U+009F, the second block of control characters.
      out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(word[i + 1]));
      ++i;
    } else {
      // All other bytes pass unchanged, so printable UTF-8 such as c3 a9 stays readable.
      out.push_back(word[i]);
    }
  }
  out.push_back('"');
  return out;
}

std::expected<std::uint16_t, std::string> parse_tab(std::string_view word) {
  if (auto tab = nonzero_u16(word)) return *tab;
  return std::unexpected(fmt::format("a tab is a number from 1, not {}", quote_word(word)));
}

std::expected<std::uint16_t, std::string> parse_port(std::string_view word) {
  if (auto port = nonzero_u16(word)) return *port;
  return std::unexpected(
      fmt::format("a port is a number from 1 to 65535, not {}", quote_word(word)));
}

// Each form is matched together with its exact word count, and whatever matches none falls through
// to the last line. A known command with a bad value, such as "ports stop 0", gets a short message
// about that value instead, without the usage text.
std::expected<Request, std::string> parse_words(std::span<const std::string> words) {
  const std::size_t n = words.size();
  if (n == 0) return usage_error("korvo ctl needs a command");
  const std::string& w0 = words[0];
  // Tests the count before it indexes, so it may be asked when there is only one word.
  const auto second_is = [&](std::string_view word) { return n >= 2 && words[1] == word; };
  if (w0 == "ping" && n == 1) return cmd::Ping{};
  if (w0 == "state" && n == 1) return cmd::State{};
  if (w0 == "sidebar") {
    // Without a name the request leaves the tab unset, which is kept apart from naming one.
    if (second_is("open") && n == 2) return cmd::SidebarOpen{};
    if (second_is("open") && n == 3) {
      auto tab = sidebar_tab(words[2]);
      if (!tab) return std::unexpected(tab.error());
      return cmd::SidebarOpen{.tab = *tab};
    }
    if (second_is("close") && n == 2) return cmd::SidebarClose{};
    if (second_is("toggle") && n == 2) return cmd::SidebarToggle{};
  }
  if (w0 == "tab" && second_is("focus") && n == 3) {
    // Words its own error instead of using parse_tab, so that the message names the command.
    if (auto index = nonzero_u16(words[2])) return cmd::TabFocus{.index = *index};
    return std::unexpected(
        fmt::format("tab focus needs a number from 1, not {}", quote_word(words[2])));
  }
  if (w0 == "ports") {
    if (second_is("list") && n == 2) return cmd::PortsList{};
    // Both commands read their port the same way, so a bad one gives the same message. After that,
    // a second word other than "forward" can only be "stop".
    if ((second_is("forward") || second_is("stop")) && n == 3) {
      auto port = parse_port(words[2]);
      if (!port) return std::unexpected(port.error());
      if (words[1] == "forward") return cmd::PortsForward{.port = *port};
      return cmd::PortsStop{.port = *port};
    }
  }
  if (w0 == "browser") {
    // Caught here so that parse_browser_words is always given at least one word, the one after
    // "browser".
    if (n == 1) return usage_error("korvo ctl browser needs a command");
    return internal::parse_browser_words(words.subspan(1));
  }
  // Also reached by known commands with too few or too many words: "ports forward" without a port
  // gives "unrecognized command: ports forward" and the usage text.
  return usage_error(fmt::format("unrecognized command: {}", internal::join(words)));
}

}  // namespace korvo::ctl
