// testing/fake_tolka/script.h — what the fake tolka agent answers: for each method of the agents'
// chat API, the steps it plays on the request's stream. A step writes bytes (a reply, a watch
// line, or any text, repeated to make an answer as large as a test needs), pauses, stalls until
// the caller gives up, or closes the whole connection; after the last step the stream is
// finished. Tests write a script as JSON; without one the fake plays the demo, an agent that
// answers every method.
//   {"health": {"result": {"name": "tolka", "version": "1", "api": 3, "allowed": true}},
//    "about": {"steps": [{"pause_ms": 200}, {"raw": "not json"}]},
//    "watch": {"steps": [{"line": {"event": {"type": "ping"}}}, {"stall": true}]}}
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvo_testing::fake_tolka {

namespace step {

// Bytes written as they stand: a reply, a line with its line feed, or raw text.
struct Write {
  std::string bytes;
  friend bool operator==(const Write&, const Write&) = default;
};
struct Pause {
  std::chrono::milliseconds duration{0};
  friend bool operator==(const Pause&, const Pause&) = default;
};
// Nothing more is written and the stream is not finished: the caller waits until it gives up.
struct Stall {
  friend bool operator==(const Stall&, const Stall&) = default;
};
// The whole connection closes with this application code and reason.
struct Close {
  std::uint64_t code = 0;
  std::string reason;
  friend bool operator==(const Close&, const Close&) = default;
};

}  // namespace step

using Step = std::variant<step::Write, step::Pause, step::Stall, step::Close>;

// The steps one method's request gets; the stream is finished after the last.
struct Reply {
  std::vector<Step> steps;
  friend bool operator==(const Reply&, const Reply&) = default;
};

// The answers by method name. A method the script does not name is refused "unknown_method".
struct Script {
  std::map<std::string, Reply, std::less<>> methods;
  friend bool operator==(const Script&, const Script&) = default;
};

// The most bytes one write step may make: a reply past the client's limits needs no more.
inline constexpr std::size_t kMaxWriteBytes = 64u << 20;

// Parses a script's JSON text: an object whose members name methods. A method's reply is
// {"result": value}, {"error": {"code": text, "message": text}} or {"steps": [...]}, whose steps
// are each one of {"result": value}, {"error": {...}}, {"line": value} (compact, then a line
// feed), {"raw": text} with an optional "times" count, {"pause_ms": n}, {"stall": true} and
// {"close": {"code": n, "reason": text}}. A fault gives a one-line reason that names its place:
// `watch.steps[1]: unknown step member "pause"`.
std::expected<Script, std::string> parse_script(std::string_view json_text);

// Reads and parses the file; the reason starts with "script <path>: ".
std::expected<Script, std::string> load_script(const std::filesystem::path& path);

// An agent that answers every method: health (a tolka of API 3 that allows every device), one
// conversation "1" with a short transcript, a work board, an about record, one agent, no
// routines, and a watch that sends a snapshot and a ping and then stays open.
Script demo_script();

}  // namespace korvo_testing::fake_tolka
