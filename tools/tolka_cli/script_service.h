// tools/tolka_cli/script_service.h — a chat service that answers from a script: a JSON object
// whose members name methods and hold the reply each one gets, as it goes on the wire
// ({"result": …} or {"error": {"code": …, "message": …}}). It writes every request it is asked
// as one JSON line {"peer","method","params"}, so that a test or a person can see what came.
//   {"health": {"result": {"name": "tolka", "api": 3}},
//    "chat.send": {"error": {"code": "unauthorized", "message": "x"}}}
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "korvo_client/tolka/node/service.h"
#include "korvo_client/tolka/wire.h"

namespace tolka_cli {

class ScriptService final : public korvo_client::tolka::node::Service {
 public:
  // The script in `file`, logging to `log` (which must outlive the service); the reason when
  // the file cannot be read or is not a script.
  static std::expected<std::shared_ptr<ScriptService>, std::string> load(
      const std::filesystem::path& file, std::ostream& log);

  std::string debug_text() const override;

  // Writes `line` and a line feed to the log, between the request lines (any thread).
  void write_line(std::string_view line);

  // The scripted reply of `method`; a method the script does not name is refused as
  // "unknown_method".
  std::expected<korvo_client::Json, korvo_client::tolka::wire::WireError> handle(
      const std::string& peer, const std::string& method,
      const korvo_client::Json& params) override;

 private:
  ScriptService(std::map<std::string, korvo_client::tolka::wire::Reply> replies, std::ostream& log)
      : replies_(std::move(replies)), log_(log) {}

  const std::map<std::string, korvo_client::tolka::wire::Reply> replies_;
  std::mutex log_mu_;  // requests are served on several threads at once
  std::ostream& log_;
};

}  // namespace tolka_cli
