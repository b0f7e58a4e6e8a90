// testing/fake_dasko/script_steps.cpp — reading the steps a scripted connection plays: which kind
// each one is, and the small ones: raw bytes, notices, sounds, waits and the end of a connection.
// The screen's steps are read in script_screen_steps.cpp, the shell's in script_shell_steps.cpp.
#include <fmt/format.h>

#include "korvo_client/codec.h"
#include "testing/fake_dasko/script_json.h"

namespace korvo_testing::fake_dasko::script_json {
namespace {

namespace sm = korvo_client::server_message;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Parsed<Step> raw_step(const Json& value, std::string_view where) {
  auto hex = text(value, where);
  if (!hex) return std::unexpected(hex.error());
  step::Raw raw;
  int high = -1;
  for (char c : *hex) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    const int digit = hex_digit(c);
    if (digit < 0) return fail(where, fmt::format("'{}' is not a hexadecimal digit", c));
    if (high < 0) {
      high = digit;
    } else {
      raw.bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) return fail(where, "odd number of hexadecimal digits");
  return raw;
}

Parsed<Step> padded_notice_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"text", "frame_length"});
  if (!checked) return std::unexpected(checked.error());
  auto notice_text = optional_member(value, where, "text", std::string(), text);
  if (!notice_text) return std::unexpected(notice_text.error());
  const Json* length = find(value, "frame_length");
  if (length == nullptr) return fail(where, "missing member \"frame_length\"");
  auto frame_length = unsigned_as<std::uint32_t>(*length, member_of(where, "frame_length"));
  if (!frame_length) return std::unexpected(frame_length.error());
  std::vector<std::uint8_t> payload;
  korvo_client::codec::encode(sm::Notice{*notice_text}, payload);
  if (payload.size() > *frame_length) {
    return fail(member_of(where, "frame_length"),
                fmt::format("the notice alone takes {} bytes", payload.size()));
  }
  return step::PaddedNotice{*std::move(notice_text), *frame_length};
}

Parsed<Step> text_step(const Json& value, std::string_view where, std::string_view kind) {
  auto t = text(value, where);
  if (!t) return std::unexpected(t.error());
  if (kind == "notice") return step::Send{sm::Notice{*std::move(t)}};
  if (kind == "clipboard") return step::Send{sm::Clipboard{*std::move(t)}};
  return step::Send{sm::OpenUrl{*std::move(t)}};
}

Parsed<Step> clipboard_tracked_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"text", "receipt"});
  if (!checked) return std::unexpected(checked.error());
  auto t = optional_member(value, where, "text", std::string(), text);
  if (!t) return std::unexpected(t.error());
  auto receipt =
      optional_member(value, where, "receipt", std::uint64_t{0}, unsigned_as<std::uint64_t>);
  if (!receipt) return std::unexpected(receipt.error());
  return step::Send{sm::ClipboardTracked{*std::move(t), *receipt}};
}

Parsed<Step> sound_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"cue", "style"});
  if (!checked) return std::unexpected(checked.error());
  auto cue = optional_member(value, where, "cue", std::uint8_t{0}, unsigned_as<std::uint8_t>);
  if (!cue) return std::unexpected(cue.error());
  auto style = optional_member(value, where, "style", std::uint8_t{0}, unsigned_as<std::uint8_t>);
  if (!style) return std::unexpected(style.error());
  return step::Send{sm::SoundSignal{korvo_client::SoundSignal{*cue, *style}}};
}

}  // namespace

Parsed<Step> parse_step(const Json& value, std::string_view where) {
  if (!value.is_object()) return fail(where, "expected an object");
  // Every step is one member naming its kind; only a wait carries a second one, its time-out.
  if (const Json* count = find(value, "wait_client_frames")) {
    auto checked = object(value, where, {"wait_client_frames", "timeout_ms"});
    if (!checked) return std::unexpected(checked.error());
    auto n = unsigned_as<std::uint64_t>(*count, member_of(where, "wait_client_frames"));
    if (!n) return std::unexpected(n.error());
    auto timeout = optional_member(value, where, "timeout_ms", std::uint32_t{5000},
                                   unsigned_as<std::uint32_t>);
    if (!timeout) return std::unexpected(timeout.error());
    return step::WaitClientFrames{*n, std::chrono::milliseconds(*timeout)};
  }
  if (value.size() != 1) {
    return fail(where, fmt::format("a step has exactly one member, found {}", value.size()));
  }
  const auto first = value.begin();
  const std::string& kind = first.key();
  const Json& body = first.value();
  const std::string at = member_of(where, kind);
  if (kind == "frame") return frame_step(body, at);
  if (kind == "diff") return diff_step(body, at);
  if (kind == "notice" || kind == "clipboard" || kind == "open_url") {
    return text_step(body, at, kind);
  }
  if (kind == "sidebars") return sidebars_step(body, at);
  if (kind == "dock_rect") return dock_rect_step(body, at);
  if (kind == "workspaces") return workspaces_step(body, at);
  if (kind == "raw_hex") return raw_step(body, at);
  if (kind == "padded_notice") return padded_notice_step(body, at);
  if (kind == "clipboard_tracked") return clipboard_tracked_step(body, at);
  if (kind == "sound") return sound_step(body, at);
  if (kind == "sleep_ms") {
    auto ms = unsigned_as<std::uint32_t>(body, at);
    if (!ms) return std::unexpected(ms.error());
    return step::Sleep{std::chrono::milliseconds(*ms)};
  }
  if (kind == "close" || kind == "exit") {
    auto yes = only_true(body, at);
    if (!yes) return std::unexpected(yes.error());
    if (kind == "close") return step::Close{};
    return step::Exit{};
  }
  return fail(where, fmt::format("unknown step \"{}\"", kind));
}

}  // namespace korvo_testing::fake_dasko::script_json
