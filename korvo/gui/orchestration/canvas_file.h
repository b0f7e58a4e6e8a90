// korvo/gui/orchestration/canvas_file.h — orchestration.json: what the board keeps that the daemon
// does not know (card places, manual links, the agent and workspace picked for a queued task),
// one canvas per machine, and its exact text form.
//   auto file = orchestration::parse_canvas_file(text);
//   std::string text = orchestration::canvas_file_text(*file);
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::gui::orchestration {

// A card's top-left corner in board coordinates.
struct BoardPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

// The workspace and agent a queued task is to start with. The board never stores a pick with
// neither.
struct Pick {
  std::optional<std::string> workspace{};
  std::optional<std::string> agent{};
  friend bool operator==(const Pick&, const Pick&) = default;
};

// A manual link, from one task to another.
using Link = std::pair<std::string, std::string>;

struct MachineCanvas {
  std::map<std::string, BoardPoint> positions{};  // by task id
  std::vector<Link> links{};                      // in the order they were drawn
  std::map<std::string, Pick> picks{};            // by task id

  // Removes every link equal to (from, to), keeping the order of the others.
  void remove_link(std::string_view from, std::string_view to);

  friend bool operator==(const MachineCanvas&, const MachineCanvas&) = default;
};

struct CanvasFile {
  // By machine key: a saved machine's name, or "local" for this computer.
  std::map<std::string, MachineCanvas> machines{};
  friend bool operator==(const CanvasFile&, const CanvasFile&) = default;
};

// Reads the file's text. Unknown keys are skipped and missing members are empty; a struct may
// also come as an array of its fields in order. A struct's field given twice, a value of the
// wrong type, a pair of the wrong length, text that is not UTF-8 or not JSON is an error (its
// text names the fault); a key repeated inside a map takes its last value.
std::expected<CanvasFile, std::string> parse_canvas_file(std::string_view text);

// The file's text: two-space indentation, ": " after keys, maps in key order, structs with every
// field (an absent one as null), coordinates in the shortest form that reads back to the same
// float; no newline at the end.
std::string canvas_file_text(const CanvasFile& file);

}  // namespace korvo::gui::orchestration
