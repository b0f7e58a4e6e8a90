// korvo_client/agent_log.cpp — the end of the agent's log as the service panel shows it, and the
// small text helpers of agent_service.h.
#include "korvo_client/agent_service.h"

#include <algorithm>
#include <fstream>

#include "korvo_client/discovery.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::agent_service {
namespace {

namespace fs = std::filesystem;

// Code point by code point over valid UTF-8 (what from_utf8_lossy gives).
template <class F>
void each_code_point(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Keeps a sequence cut short at the end of the text from being read past it.
    length = std::min(length, text.size() - i);
    // The mask keeps the lead byte's payload bits. For C3 A9, length is 2 and the mask 0x1F, which
    // leaves 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
    char32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    f(cp, text.substr(i, length));
    i += length;
  }
}

}  // namespace

fs::path log_path() { return discovery::korvo_config_dir() / "agent" / "agent.log"; }

std::vector<std::string> log_tail(std::size_t n) {
  std::ifstream in(log_path(), std::ios::binary);
  if (!in) return {};
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(log_path(), ec);
  // Zero, the whole file, when the size is unknown or below the limit.
  const std::uintmax_t start = !ec && size >= kLogTailBytes ? size - kLogTailBytes : 0;
  in.seekg(static_cast<std::streamoff>(start));
  if (!in) return {};
  std::string bytes(kLogTailBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets the end and fail bits but not the bad bit, so it is no
  // error; gcount() then cuts off the unused zeros.
  if (in.bad()) return {};
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  const std::string text = internal::from_utf8_lossy(bytes);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t feed = text.find('\n', at);
    std::string line = text.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
    if (feed != std::string::npos && line.ends_with('\r')) line.pop_back();
    lines.push_back(std::move(line));
    if (feed == std::string::npos) break;
    at = feed + 1;
  }
  // Reading from the middle probably began inside a line, so the first piece goes, even if it
  // happened to be whole.
  if (start > 0 && !lines.empty()) lines.erase(lines.begin());
  // Cut before cleaning, so that only the lines returned are worked on.
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
  for (auto& line : lines) line = printable_line(line);
  return lines;
}

std::string printable_line(std::string_view line) {
  std::string out;
  each_code_point(internal::from_utf8_lossy(line), [&](char32_t cp, std::string_view bytes) {
    // Drops the control characters 0 to 31 and 127 to 159, tabs and escapes among them. Only the
    // escape byte of a colour code goes: its "[31m" stays as text.
    if (cp >= 32 && (cp < 127 || cp >= 160)) out.append(bytes);
  });
  return out;
}

std::optional<std::int32_t> parse_utc_offset(std::string_view text) {
  const std::string_view offset = internal::trim_white_space(text);
  // Exactly a sign and four digits after trimming, so "+01:00" and "0100" give nothing rather than
  // zero.
  if (offset.size() != 5 || (offset[0] != '+' && offset[0] != '-')) return std::nullopt;
  const std::string_view digits = offset.substr(1);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto number = [&](std::size_t at) {
    return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
  };
  // "+0530" gives 5 * 3600 + 30 * 60 = 19800. The parts have no range check, so "+9999" is read as
  // well.
  const std::int32_t seconds = number(0) * 3600 + number(2) * 60;
  return offset[0] == '-' ? -seconds : seconds;
}

}  // namespace korvo_client::agent_service
