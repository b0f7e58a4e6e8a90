// testing/fake_dasko/script_steps.cpp — reading the steps a scripted connection plays: frames,
// diffs, raw bytes, notices, the shell's side messages, waits and the end of a connection.
#include <fmt/format.h>

#include <limits>

#include "korvo_client/codec.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script_json.h"

namespace korvo_testing::fake_dasko::script_json {
namespace {

namespace frame = korvo_protocol::frame;
namespace sm = korvo_client::server_message;

Parsed<std::optional<frame::Cursor>> cursor(const Json& object, std::string_view where) {
  const Json* value = find(object, "cursor");
  if (value == nullptr) return std::nullopt;
  const std::string at = member_of(where, "cursor");
  if (!value->is_array() || value->size() != 2) return fail(at, "expected [column, row]");
  auto column = unsigned_as<std::uint16_t>((*value)[0], element_of(at, 0));
  if (!column) return std::unexpected(column.error());
  auto row = unsigned_as<std::uint16_t>((*value)[1], element_of(at, 1));
  if (!row) return std::unexpected(row.error());
  return frame::Cursor{*column, *row};
}


Parsed<std::vector<frame::FrameHyperlink>> hyperlinks(const Json& value, std::string_view where) {
  auto list = array(value, where);
  if (!list) return std::unexpected(list.error());
  std::vector<frame::FrameHyperlink> out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string at = element_of(where, i);
    auto link = object(value[i], at, {"start", "end", "uri"});
    if (!link) return std::unexpected(link.error());
    auto start =
        optional_member(value[i], at, "start", std::uint32_t{0}, unsigned_as<std::uint32_t>);
    if (!start) return std::unexpected(start.error());
    auto end = optional_member(value[i], at, "end", std::uint32_t{0}, unsigned_as<std::uint32_t>);
    if (!end) return std::unexpected(end.error());
    auto uri = optional_member(value[i], at, "uri", std::string(), text);
    if (!uri) return std::unexpected(uri.error());
    out.push_back({*start, *end, *std::move(uri)});
  }
  return out;
}

// The screen size of a frame or diff: 80 x 24 unless given.
struct Size {
  std::uint16_t width;
  std::uint16_t height;
};
Parsed<Size> size(const Json& object, std::string_view where) {
  auto width =
      optional_member(object, where, "width", std::uint16_t{80}, unsigned_as<std::uint16_t>);
  if (!width) return std::unexpected(width.error());
  auto height =
      optional_member(object, where, "height", std::uint16_t{24}, unsigned_as<std::uint16_t>);
  if (!height) return std::unexpected(height.error());
  return Size{*width, *height};
}

Parsed<Step> frame_step(const Json& value, std::string_view where) {
  auto checked =
      object(value, where,
             {"width", "height", "rows", "cursor", "cursor_visible", "hyperlinks", "sequenced"});
  if (!checked) return std::unexpected(checked.error());
  auto dims = size(value, where);
  if (!dims) return std::unexpected(dims.error());
  auto rows = optional_member(value, where, "rows", std::vector<std::string>{}, texts);
  if (!rows) return std::unexpected(rows.error());
  auto at = cursor(value, where);
  if (!at) return std::unexpected(at.error());
  auto visible = optional_member(value, where, "cursor_visible", false, boolean);
  if (!visible) return std::unexpected(visible.error());
  auto links =
      optional_member(value, where, "hyperlinks", std::vector<frame::FrameHyperlink>{}, hyperlinks);
  if (!links) return std::unexpected(links.error());
  auto built = text_frame(dims->width, dims->height, *rows, *at, *visible);
  if (!built) return fail(where, built.error());
  built->hyperlinks = *std::move(links);
  if (const Json* sequenced = find(value, "sequenced")) {
    auto number = unsigned_as<std::uint64_t>(*sequenced, member_of(where, "sequenced"));
    if (!number) return std::unexpected(number.error());
    return step::Send{sm::SequencedFrame{*number, *std::move(built)}};
  }
  return step::Send{sm::FrameData{*std::move(built)}};
}

Parsed<frame::DiffRun> run(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"start", "fg", "bg", "mods", "symbols"});
  if (!checked) return std::unexpected(checked.error());
  frame::DiffRun out;
  auto start = optional_member(value, where, "start", std::uint32_t{0}, unsigned_as<std::uint32_t>);
  if (!start) return std::unexpected(start.error());
  auto fg = optional_member(value, where, "fg", std::uint32_t{0}, unsigned_as<std::uint32_t>);
  if (!fg) return std::unexpected(fg.error());
  auto bg = optional_member(value, where, "bg", std::uint32_t{0}, unsigned_as<std::uint32_t>);
  if (!bg) return std::unexpected(bg.error());
  auto mods = optional_member(value, where, "mods", std::uint16_t{0}, unsigned_as<std::uint16_t>);
  if (!mods) return std::unexpected(mods.error());
  auto symbols = optional_member(value, where, "symbols", std::vector<std::string>{}, texts);
  if (!symbols) return std::unexpected(symbols.error());
  return frame::DiffRun{*start, *fg, *bg, *mods, {symbols->begin(), symbols->end()}};
}

Parsed<Step> diff_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"width", "height", "runs", "cursor", "cursor_visible"});
  if (!checked) return std::unexpected(checked.error());
  auto dims = size(value, where);
  if (!dims) return std::unexpected(dims.error());
  frame::FrameDiff diff;
  diff.width = dims->width;
  diff.height = dims->height;
  if (const Json* runs = find(value, "runs")) {
    const std::string at = member_of(where, "runs");
    auto list = array(*runs, at);
    if (!list) return std::unexpected(list.error());
    for (std::size_t i = 0; i < runs->size(); ++i) {
      auto parsed = run((*runs)[i], element_of(at, i));
      if (!parsed) return std::unexpected(parsed.error());
      diff.runs.push_back(*std::move(parsed));
    }
  }
  auto at = cursor(value, where);
  if (!at) return std::unexpected(at.error());
  diff.cursor = *at;
  auto visible = optional_member(value, where, "cursor_visible", false, boolean);
  if (!visible) return std::unexpected(visible.error());
  diff.cursor_visible = *visible;
  return step::Send{sm::FrameDiff{std::move(diff)}};
}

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

Parsed<korvo_client::SideConfig> side_config(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"visible", "width", "docks", "sizes"});
  if (!checked) return std::unexpected(checked.error());
  korvo_client::SideConfig side;
  auto visible = optional_member(value, where, "visible", false, boolean);
  if (!visible) return std::unexpected(visible.error());
  auto width = optional_member(value, where, "width", std::uint16_t{0}, unsigned_as<std::uint16_t>);
  if (!width) return std::unexpected(width.error());
  auto docks = optional_member(value, where, "docks", std::vector<std::string>{}, texts);
  if (!docks) return std::unexpected(docks.error());
  side.visible = *visible;
  side.width = *width;
  side.docks = *std::move(docks);
  if (const Json* sizes = find(value, "sizes")) {
    const std::string at = member_of(where, "sizes");
    auto list = array(*sizes, at);
    if (!list) return std::unexpected(list.error());
    for (std::size_t i = 0; i < sizes->size(); ++i) {
      auto size = unsigned_as<std::uint16_t>((*sizes)[i], element_of(at, i));
      if (!size) return std::unexpected(size.error());
      side.sizes.push_back(*size);
    }
  }
  return side;
}

// The daemon's sidebar layout: {"revision", "left", "right", "workspace_paths"}.
Parsed<Step> sidebars_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"revision", "left", "right", "workspace_paths"});
  if (!checked) return std::unexpected(checked.error());
  korvo_client::ShellSidebars sidebars;
  auto revision =
      optional_member(value, where, "revision", std::uint64_t{0}, unsigned_as<std::uint64_t>);
  if (!revision) return std::unexpected(revision.error());
  auto left = optional_member(value, where, "left", korvo_client::SideConfig{}, side_config);
  if (!left) return std::unexpected(left.error());
  auto right = optional_member(value, where, "right", korvo_client::SideConfig{}, side_config);
  if (!right) return std::unexpected(right.error());
  auto paths = optional_member(value, where, "workspace_paths", false, boolean);
  if (!paths) return std::unexpected(paths.error());
  sidebars.revision = *revision;
  sidebars.layout.left = *std::move(left);
  sidebars.layout.right = *std::move(right);
  sidebars.workspace_paths = *paths;
  return step::Send{sm::ShellSidebars{std::move(sidebars)}};
}

// [x, y, w, h] of cells.
Parsed<korvo_client::ShellDockBlock> dock_block(const Json& value, std::string_view where) {
  if (!value.is_array() || value.size() != 4) return fail(where, "expected [x, y, w, h]");
  std::uint16_t parts[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    auto part = unsigned_as<std::uint16_t>(value[i], element_of(where, i));
    if (!part) return std::unexpected(part.error());
    parts[i] = *part;
  }
  return korvo_client::ShellDockBlock{parts[0], parts[1], parts[2], parts[3]};
}

// The dock rectangle: null for none, else {"x", "y", "w", "h", "paths", "session_slot",
// "button"}, the last two as [x, y, w, h].
Parsed<Step> dock_rect_step(const Json& value, std::string_view where) {
  if (value.is_null()) return step::Send{sm::DockRect{std::nullopt}};
  auto checked = object(value, where, {"x", "y", "w", "h", "paths", "session_slot", "button"});
  if (!checked) return std::unexpected(checked.error());
  korvo_client::ShellDockRect rect;
  std::uint16_t* const fields[] = {&rect.x, &rect.y, &rect.w, &rect.h};
  const std::string_view names[] = {"x", "y", "w", "h"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto n = optional_member(value, where, names[i], std::uint16_t{0}, unsigned_as<std::uint16_t>);
    if (!n) return std::unexpected(n.error());
    *fields[i] = *n;
  }
  auto paths = optional_member(value, where, "paths", false, boolean);
  if (!paths) return std::unexpected(paths.error());
  rect.paths = *paths;
  if (const Json* slot = find(value, "session_slot")) {
    auto block = dock_block(*slot, member_of(where, "session_slot"));
    if (!block) return std::unexpected(block.error());
    rect.session_slot = *block;
  }
  if (const Json* button = find(value, "button")) {
    auto block = dock_block(*button, member_of(where, "button"));
    if (!block) return std::unexpected(block.error());
    rect.button = *block;
  }
  return step::Send{sm::DockRect{rect}};
}

// The workspace list: [{"id", "name", "cwd", "branch", "index", "active"}, ...].
Parsed<Step> workspaces_step(const Json& value, std::string_view where) {
  auto list = array(value, where);
  if (!list) return std::unexpected(list.error());
  std::vector<korvo_client::ShellWorkspace> workspaces;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string at = element_of(where, i);
    auto checked = object(value[i], at, {"id", "name", "cwd", "branch", "index", "active"});
    if (!checked) return std::unexpected(checked.error());
    korvo_client::ShellWorkspace w;
    auto id = optional_member(value[i], at, "id", std::string(), text);
    if (!id) return std::unexpected(id.error());
    auto name = optional_member(value[i], at, "name", std::string(), text);
    if (!name) return std::unexpected(name.error());
    auto cwd = optional_member(value[i], at, "cwd", std::string(), text);
    if (!cwd) return std::unexpected(cwd.error());
    auto index =
        optional_member(value[i], at, "index", std::uint16_t{0}, unsigned_as<std::uint16_t>);
    if (!index) return std::unexpected(index.error());
    auto active = optional_member(value[i], at, "active", false, boolean);
    if (!active) return std::unexpected(active.error());
    if (const Json* branch = find(value[i], "branch")) {
      auto b = text(*branch, member_of(at, "branch"));
      if (!b) return std::unexpected(b.error());
      w.branch = *std::move(b);
    }
    w.id = *std::move(id);
    w.name = *std::move(name);
    w.cwd = *std::move(cwd);
    w.index = *index;
    w.active = *active;
    workspaces.push_back(std::move(w));
  }
  return step::Send{sm::Workspaces{std::move(workspaces)}};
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
