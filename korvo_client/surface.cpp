// korvo_client/surface.cpp — applying session messages to a pane's surface, and the path and URL
// checks of the pointer.
#include "korvo_client/surface.h"

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/log.h"
#include "korvo_client/overloaded.h"

namespace korvo_client::surface {
namespace {

namespace sm = server_message;
using korvo_protocol::frame::FrameData;

constexpr std::string_view kLogTarget = "korvo_client::surface";

// A number no row of any surface has had before.
std::uint64_t fresh_revision() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Renews the numbers of the rows that `diff`'s runs write to.
void renew_rows(Surface& surface, const korvo_protocol::frame::FrameDiff& diff) {
  const std::size_t width = surface.frame->width;
  std::vector<std::uint64_t>& rows = surface.row_revisions;
  if (width == 0 || rows.size() != surface.frame->height) return;
  const std::uint64_t revision = fresh_revision();
  for (const auto& run : diff.runs) {
    if (run.symbols.empty()) continue;
    const std::size_t first = run.start / width;
    const std::size_t last = (run.start + run.symbols.size() - 1) / width;
    for (std::size_t r = first; r <= last && r < rows.size(); ++r) rows[r] = revision;
  }
}

// Logs `fault` unless this connection's surface logged it before.
void report(Surface& surface, screen_checks::Fault fault,
            std::initializer_list<log::Field> fields) {
  if (surface.reported.has(fault)) return;
  surface.reported.add(fault);
  log::warn(kLogTarget, screen_checks::message(fault), fields);
}

void report_clipped(Surface& surface, screen_checks::Faults clipped) {
  for (std::size_t f = 0; f < screen_checks::kFaults; ++f) {
    const auto fault = static_cast<screen_checks::Fault>(f);
    if (clipped.has(fault)) report(surface, fault, {});
  }
}

std::string size_text(std::uint16_t width, std::uint16_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

void report_refused_diff(Surface& surface, const korvo_protocol::frame::DiffError& error) {
  using korvo_protocol::frame::RunOutOfRange;
  using korvo_protocol::frame::SizeMismatch;
  std::visit(Overloaded{
                 [&](const SizeMismatch& e) {
                   report(surface, screen_checks::Fault::DiffDoesNotFit,
                          {{"diff", size_text(e.diff_width, e.diff_height)},
                           {"screen", size_text(e.frame_width, e.frame_height)}});
                 },
                 [&](const RunOutOfRange& e) {
                   report(surface, screen_checks::Fault::DiffDoesNotFit,
                          {{"start", std::to_string(e.start)},
                           {"symbols", std::to_string(e.symbols)},
                           {"cells", std::to_string(surface.frame->cells.size())}});
                 },
             },
             error);
}

std::uint8_t replace_frame(Surface& surface, FrameData&& next) {
  if (const auto refused = screen_checks::refusal(next)) {
    report(surface, *refused,
           {{"width", std::to_string(next.width)},
            {"height", std::to_string(next.height)},
            {"cells", std::to_string(next.cells.size())}});
    surface.stale = true;
    return kNoRedraw;
  }
  report_clipped(surface, screen_checks::clip(next));
  surface.frame = std::move(next);
  surface.row_revisions.assign(surface.frame->height, fresh_revision());
  surface.stale = false;
  surface.resync_requested = false;
  // The announced rectangle belongs to the screen that arrives after it.
  surface.dock = surface.pending_dock;
  return kNewFrame;
}

// --- path_at ---

// Where a token stops, besides white space: quotes and brackets that usually enclose a path in
// compiler output, shells and prose.
constexpr std::string_view kDelimiters = "\"'`<>()[]{}|";

// One character of a row: its byte range and whether it ends a token.
struct Char {
  std::size_t offset;
  std::size_t length;
  bool delimiter;
};

// Length of the UTF-8 sequence at `text[i]`; a byte that does not start a complete sequence is a
// character of its own.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    if (byte < 0x80 || byte > 0xBF) return 1;
  }
  return length;
}

bool is_delimiter(std::string_view ch) {
  if (ch.size() == 1 && kDelimiters.find(ch[0]) != std::string_view::npos) return true;
  // One character is white space exactly when trimming white space leaves nothing of it; this
  // keeps the one list of Unicode White_Space code points in internal/utf8.
  return internal::trim_white_space(ch).empty();
}

bool is_trailing_punctuation(char c) {
  return c == ',' || c == '.' || c == '!' || c == ':' || c == ';' || c == '?';
}

bool all_ascii_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Cuts sentence punctuation and ":12" / ":12:5" location suffixes, one layer at a time, so that
// "src/main.rs:12:5," becomes "src/main.rs".
std::string_view strip_suffixes(std::string_view token) {
  for (;;) {
    const std::size_t before = token.size();
    while (!token.empty() && is_trailing_punctuation(token.back())) token.remove_suffix(1);
    if (const std::size_t colon = token.rfind(':');
        colon != std::string_view::npos && all_ascii_digits(token.substr(colon + 1))) {
      token = token.substr(0, colon);
    }
    if (token.size() == before) return token;
  }
}

bool looks_like_path(std::string_view token) {
  if (token.find('/') != std::string_view::npos) return true;
  // No slash: the whole token is the last component. A file name with an extension has its last
  // dot neither first (".env") nor last ("etc.").
  const std::size_t dot = token.rfind('.');
  return dot != std::string_view::npos && dot != 0 && dot + 1 != token.size();
}

}  // namespace

std::uint8_t Surface::apply(const ServerMessage& message) {
  return std::visit(
      Overloaded{
          [&](const sm::ShellSidebars& m) -> std::uint8_t {
            sidebars = m.sidebars;
            return kChanged;
          },
          [&](const sm::FrameData& m) { return replace_frame(*this, FrameData(m.frame)); },
          [&](const sm::SequencedFrame& m) { return replace_frame(*this, FrameData(m.frame)); },
          [&](const sm::FrameDiff& m) -> std::uint8_t {
            // The diff validates every run before it touches a cell, so a failure leaves the old
            // screen whole; the window asks for a full frame.
            if (!frame) {
              report(*this, screen_checks::Fault::DiffDoesNotFit, {{"screen", "none"}});
              stale = true;
              return kNoRedraw;
            }
            if (auto applied = frame->apply_diff(m.diff); !applied) {
              report_refused_diff(*this, applied.error());
              stale = true;
              return kNoRedraw;
            }
            report_clipped(*this, screen_checks::clip_after_diff(*frame, m.diff));
            renew_rows(*this, m.diff);
            dock = pending_dock;
            return kChanged;
          },
          [&](const sm::Notice& m) -> std::uint8_t {
            const std::size_t kept = screen_checks::notice_length(m.text);
            notice = m.text.substr(0, kept);
            if (kept < m.text.size()) report(*this, screen_checks::Fault::NoticeTooLong, {});
            return kNoRedraw;
          },
          [&](const sm::SoundSignal& m) -> std::uint8_t {
            sounds.push_back(m.signal);
            return kNoRedraw;
          },
          [&](const sm::Clipboard& m) -> std::uint8_t {
            clipboard = m.text;
            return kNoRedraw;
          },
          [&](const sm::OpenUrl& m) -> std::uint8_t {
            if (openable_url(m.url)) {
              open_url = m.url;
            } else {
              log::warn(kLogTarget, "refused to open a URL that is not http, https or mailto",
                        {{"url", m.url}});
            }
            return kNoRedraw;
          },
          [&](const sm::DockRect& m) -> std::uint8_t {
            pending_dock = m.rect;
            return kChanged;
          },
          [&](const sm::Workspaces& m) -> std::uint8_t {
            workspaces = m.workspaces;
            workspaces_received = true;
            return kChanged;
          },
          [&](const sm::ClipboardTracked& m) -> std::uint8_t {
            clipboard = m.text;
            clipboard_receipt = m.receipt;
            return kNoRedraw;
          },
          // The handshake, keepalive replies and the rest belong to the connection or the window.
          [](const auto&) -> std::uint8_t { return kNoRedraw; },
      },
      message);
}

std::uint8_t Surface::apply_owned(ServerMessage&& message) {
  if (auto* full = std::get_if<sm::FrameData>(&message)) {
    return replace_frame(*this, std::move(full->frame));
  }
  if (auto* sequenced = std::get_if<sm::SequencedFrame>(&message)) {
    return replace_frame(*this, std::move(sequenced->frame));
  }
  return apply(message);
}

void Surface::begin_connection() {
  stale = false;
  resync_requested = false;
  reported = {};
}

std::optional<std::string> path_at(const FrameData& frame, std::uint16_t column,
                                   std::uint16_t row) {
  const std::size_t width = frame.width;
  if (column >= frame.width || row >= frame.height ||
      frame.cells.size() < width * (std::size_t{row} + 1)) {
    return std::nullopt;
  }
  std::string text;
  std::size_t clicked = 0;  // byte offset of the clicked cell in `text`
  for (std::size_t c = 0; c < width; ++c) {
    if (c == column) clicked = text.size();
    const std::string_view symbol = frame.cells[std::size_t{row} * width + c].symbol;
    if (symbol.empty()) {
      text.push_back(' ');
    } else {
      text.append(symbol);
    }
  }

  std::vector<Char> chars;
  std::size_t at = 0;  // index in `chars` of the character that holds byte `clicked`
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i);
    if (i <= clicked && clicked < i + length) at = chars.size();
    chars.push_back({i, length, is_delimiter(std::string_view(text).substr(i, length))});
    i += length;
  }
  if (chars[at].delimiter) return std::nullopt;
  std::size_t first = at;
  while (first > 0 && !chars[first - 1].delimiter) --first;
  std::size_t last = at;
  while (last + 1 < chars.size() && !chars[last + 1].delimiter) ++last;
  std::string_view token = std::string_view(text).substr(
      chars[first].offset, chars[last].offset + chars[last].length - chars[first].offset);

  while (!token.empty() && token.front() == '@') token.remove_prefix(1);
  token = strip_suffixes(token);
  if (token.empty() || token.find("://") != std::string_view::npos || token.front() == '-' ||
      token.front() == '~' || token.back() == '/') {
    return std::nullopt;
  }
  if (!looks_like_path(token)) return std::nullopt;
  return std::string(token);
}

bool openable_url(std::string_view url) {
  const std::string_view trimmed = internal::trim_white_space(url);
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = trimmed.substr(0, colon);
  const std::string_view rest = trimmed.substr(colon + 1);
  const auto scheme_is = [&](std::string_view expected) {
    if (scheme.size() != expected.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      char c = scheme[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != expected[i]) return false;
    }
    return true;
  };
  if (scheme_is("http") || scheme_is("https")) return rest.size() >= 3 && rest.starts_with("//");
  if (scheme_is("mailto")) return !rest.empty();
  return false;
}

}  // namespace korvo_client::surface
