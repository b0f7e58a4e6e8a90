// testing/fake_dasko/script_screen_steps.cpp — reading the steps that draw the screen: a whole
// frame of text rows (optionally sequenced) and a diff of runs, each with its size and cursor.
#include <string>
#include <vector>

#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script_json.h"

namespace korvo_testing::fake_dasko::script_json {
namespace {

namespace frame = korvo_protocol::frame;
namespace sm = korvo_client::server_message;

// Has three outcomes: an error, success with no cursor, and success with one. Callers test the
// outer expected for the error and then pass on the inner optional, so `!at` there does not mean
// "no cursor". The coordinates have to fit 16 bits; they are not compared with the screen's size
// here.
Parsed<std::optional<frame::Cursor>> cursor(const Json& object, std::string_view where) {
  const Json* value = find(object, "cursor");
  if (value == nullptr) return std::nullopt;
  const std::string at = member_of(where, "cursor");
  // The length is settled before the elements are indexed. [5, 0] is column 5, row 0.
  if (!value->is_array() || value->size() != 2) return fail(at, "expected [column, row]");
  auto column = unsigned_as<std::uint16_t>((*value)[0], element_of(at, 0));
  if (!column) return std::unexpected(column.error());
  auto row = unsigned_as<std::uint16_t>((*value)[1], element_of(at, 1));
  if (!row) return std::unexpected(row.error());
  return frame::Cursor{*column, *row};
}

// The members of a link are optional: start and end default to 0 and the uri to empty text. A
// wrong one is reported with its index, as in "hyperlinks[1].end".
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
    // Positional, and both numbers have the same type, so swapping start and end would still
    // compile.
    out.push_back({*start, *end, *std::move(uri)});
  }
  return out;
}

// The screen size of a frame or diff: 80 x 24 unless given.
struct Size {
  // Sixteen bits bound each side, not the area: 2000 x 1000 fits both fields but is 2,000,000
  // cells, more than the 1,048,576 that text_frame accepts.
  std::uint16_t width;
  std::uint16_t height;
};
// Each side falls back on its own, so {"width": 100} gives 100 x 24.
Parsed<Size> size(const Json& object, std::string_view where) {
  auto width =
      optional_member(object, where, "width", std::uint16_t{80}, unsigned_as<std::uint16_t>);
  if (!width) return std::unexpected(width.error());
  auto height =
      optional_member(object, where, "height", std::uint16_t{24}, unsigned_as<std::uint16_t>);
  if (!height) return std::unexpected(height.error());
  return Size{*width, *height};
}

// Reads one run of a diff; a member left out is 0, or an empty list for "symbols". The colours and
// `mods` are passed on as plain numbers, without a check beyond their width in bits.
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
  // The order of the values is the order of DiffRun's fields. start, fg and bg share a type, so
  // exchanging them would go unnoticed by the compiler. The symbols are taken one per array
  // element: a string of several characters is not split into cells here.
  return frame::DiffRun{*start, *fg, *bg, *mods, {symbols->begin(), symbols->end()}};
}

}  // namespace

// Reads all the drawing members first, then lets text_frame build the cells and judge whether they
// fit. The result is a Send step, holding either a plain or a sequenced frame.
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
  // The fit is checked here and not while reading: 25 rows with no "height" given are well-formed
  // JSON but do not fit the default 24.
  auto built = text_frame(dims->width, dims->height, *rows, *at, *visible);
  // The reason from text_frame knows nothing of the script, so the step's place is added to it.
  if (!built) return fail(where, built.error());
  // text_frame has no parameter for links, so they are attached once the frame exists.
  built->hyperlinks = *std::move(links);
  // "sequenced" is the sequence number itself, not a flag. Its presence chooses the message, so
  // "sequenced": 0 still sends a SequencedFrame.
  if (const Json* sequenced = find(value, "sequenced")) {
    auto number = unsigned_as<std::uint64_t>(*sequenced, member_of(where, "sequenced"));
    if (!number) return std::unexpected(number.error());
    return step::Send{sm::SequencedFrame{*number, *std::move(built)}};
  }
  return step::Send{sm::FrameData{*std::move(built)}};
}

// Fills a FrameDiff straight from the members without text_frame, so neither that function's limit
// on cells nor its test of rows against the size applies to a diff.
Parsed<Step> diff_step(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"width", "height", "runs", "cursor", "cursor_visible"});
  if (!checked) return std::unexpected(checked.error());
  auto dims = size(value, where);
  if (!dims) return std::unexpected(dims.error());
  frame::FrameDiff diff;
  diff.width = dims->width;
  diff.height = dims->height;
  // Without "runs" the diff carries none, which lets a script move or hide the cursor and leave
  // the cells alone.
  if (const Json* runs = find(value, "runs")) {
    const std::string at = member_of(where, "runs");
    auto list = array(*runs, at);
    if (!list) return std::unexpected(list.error());
    for (std::size_t i = 0; i < runs->size(); ++i) {
      auto parsed = run((*runs)[i], element_of(at, i));
      if (!parsed) return std::unexpected(parsed.error());
      // Runs stay in the order the script gives them.
      diff.runs.push_back(*std::move(parsed));
    }
  }
  auto at = cursor(value, where);
  if (!at) return std::unexpected(at.error());
  // `*at` is the inner optional: a script without "cursor" yields a diff without one, not a cursor
  // at 0, 0.
  diff.cursor = *at;
  auto visible = optional_member(value, where, "cursor_visible", false, boolean);
  if (!visible) return std::unexpected(visible.error());
  diff.cursor_visible = *visible;
  return step::Send{sm::FrameDiff{std::move(diff)}};
}

}  // namespace korvo_testing::fake_dasko::script_json
