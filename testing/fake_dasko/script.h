// testing/fake_dasko/script.h — what the fake daemon does on its session socket: the handshake it
// answers, how its start command behaves, and the steps it plays on every connection; and how it
// answers requests on its API socket. Tests write a script as JSON (FAKE_DASKO_SCRIPT names the
// file); without one the daemon plays the demo, a greeting screen that echoes what is typed.
//   auto script = load_script(path, "work");
//   if (!script) { std::cerr << script.error() << '\n'; return 1; }
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/server_message.h"

namespace korvo_testing::fake_dasko {

// How `server start` behaves, so that tests can make the autostart fail in each way.
struct StartBehaviour {
  enum class Kind {
    Serve,              // start the server normally
    Fail,               // print `message` on stderr and exit 1
    ExitWithoutSocket,  // exit 0 but never bind
    BindDelay,          // report ready at once, bind only after `delay`
  };
  Kind kind = Kind::Serve;
  std::string message;
  std::chrono::milliseconds delay{0};

  friend bool operator==(const StartBehaviour&, const StartBehaviour&) = default;
};

namespace step {

// A message encoded in the connection's agreed protocol version.
struct Send {
  korvo_client::ServerMessage message;
  friend bool operator==(const Send&, const Send&) = default;
};
// Bytes written as they stand, length prefix included: for malformed frames.
struct Raw {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const Raw&, const Raw&) = default;
};
// A Notice whose frame is padded with zero bytes to exactly `frame_length` payload bytes.
struct PaddedNotice {
  std::string text;
  std::uint32_t frame_length = 0;
  friend bool operator==(const PaddedNotice&, const PaddedNotice&) = default;
};
struct Sleep {
  std::chrono::milliseconds duration{0};
  friend bool operator==(const Sleep&, const Sleep&) = default;
};
// Waits until `count` client frames have arrived on the connection since the handshake.
struct WaitClientFrames {
  std::uint64_t count = 0;
  std::chrono::milliseconds timeout{5000};
  friend bool operator==(const WaitClientFrames&, const WaitClientFrames&) = default;
};
struct Close {
  friend bool operator==(const Close&, const Close&) = default;
};
// The whole server exits, as if the daemon were killed.
struct Exit {
  friend bool operator==(const Exit&, const Exit&) = default;
};

}  // namespace step

using Step = std::variant<step::Send, step::Raw, step::PaddedNotice, step::Sleep,
                          step::WaitClientFrames, step::Close, step::Exit>;

namespace api_reply {

// {"id":<the request's id>,"result":<value>}.
struct Result {
  korvo_client::Json value;
  friend bool operator==(const Result&, const Result&) = default;
};
// {"id":<the request's id>,"error":{"code":...,"message":...}}.
struct Failure {
  std::string code;
  std::string message;
  friend bool operator==(const Failure&, const Failure&) = default;
};
// Text written as it stands, then a line feed: for malformed replies.
struct Line {
  std::string text;
  friend bool operator==(const Line&, const Line&) = default;
};
// Text written as it stands, without a line feed, then the connection closes.
struct Raw {
  std::string text;
  friend bool operator==(const Raw&, const Raw&) = default;
};
// No answer at all; the connection stays open until the client closes it.
struct Silence {
  friend bool operator==(const Silence&, const Silence&) = default;
};
// Several lines, each with a line feed: a stream's replies and events. With `keep_open` the
// connection then stays open until the client closes it, as a live subscription does.
struct Lines {
  std::vector<std::string> lines;
  bool keep_open = false;
  friend bool operator==(const Lines&, const Lines&) = default;
};

}  // namespace api_reply

using ApiReply = std::variant<api_reply::Result, api_reply::Failure, api_reply::Line,
                              api_reply::Raw, api_reply::Silence, api_reply::Lines>;

// The answers of the API socket: by method name, else `fallback`, else the error
// unknown_method "unknown method <method>".
struct ApiScript {
  // Defined in script_values.cpp: copying the map of reply variants is compiled there once,
  // not in every file that passes a script on. Nothing assigns one script over another, and
  // a copy assignment would cost seconds of its own to compile, so there is none.
  ApiScript();
  ApiScript(const ApiScript&);
  ApiScript(ApiScript&&) noexcept;
  ApiScript& operator=(const ApiScript&) = delete;
  ApiScript& operator=(ApiScript&&) noexcept;
  ~ApiScript();

  std::map<std::string, ApiReply, std::less<>> replies;
  std::optional<ApiReply> fallback;
  friend bool operator==(const ApiScript&, const ApiScript&) = default;
};

struct Script {
  // Defined in script_values.cpp, as ApiScript's, and the copy in script_copy.cpp: the steps'
  // variants are copied there.
  Script();
  Script(const Script&);
  Script(Script&&) noexcept;
  Script& operator=(const Script&) = delete;
  Script& operator=(Script&&) noexcept;
  ~Script();

  std::vector<std::uint32_t> versions{20, 18};  // accepted Hello versions; never empty
  std::optional<std::uint32_t> answer_version;  // every Hello gets this version, no error
  std::optional<std::string> reject;            // every Hello is refused with this text
  bool ready = false;   // the Ready boolean: the client answers with TerminalColors
  std::string session;  // EndpointIdentity
  std::uint64_t boot_id = 1;
  // How long the daemon holds a Hello before it answers: a daemon that is slow to attach.
  std::chrono::milliseconds handshake_delay{0};
  StartBehaviour start;
  std::vector<Step> steps;  // played on every connection after the handshake
  bool echo = false;        // the demo's typing: printable keys come back as diffs
  ApiScript api;            // the API socket's answers

  friend bool operator==(const Script&, const Script&) = default;
};

// Parses a script's JSON text. Every member is optional; `session` defaults to
// `served_session`. An unknown member, a wrong type, a number out of range or a frame that does not
// fit its size gives a one-line reason that names the place, e.g. `steps[1].frame: unknown member
// "widht"`.
std::expected<Script, std::string> parse_script(std::string_view json_text,
                                                std::string_view served_session);

// Reads and parses the file; the reason starts with "script <path>: ".
std::expected<Script, std::string> load_script(const std::filesystem::path& path,
                                               std::string_view served_session);

// The script without a file: versions 20 and 18, Ready false, boot id 1, one greeting screen of
// 80 x 24 for `served_session`, then typing echoed at the cursor; on the API socket
// "pane.current" answers {"pane":"%1"} and every other method unknown_method.
Script demo_script(std::string_view served_session);

// The daemon's answer to a Hello offering `offered`: the refusal text when the script rejects,
// else the script's fixed answer version, else `offered` when accepted, else the first accepted
// version with "protocol version mismatch: expected <first>, got <offered>".
korvo_client::server_message::Welcome welcome_for(const Script& script, std::uint32_t offered);

// The scripted reply to a request for `method`.
ApiReply api_reply_for(const ApiScript& api, std::string_view method);

}  // namespace korvo_testing::fake_dasko
