// tools/tolka_cli/script_service.cpp — reading the script and answering from it.
#include "tools/tolka_cli/script_service.h"

#include <fstream>
#include <sstream>

#include "korvo_client/json.h"

namespace tolka_cli {

namespace wire = korvo_client::tolka::wire;
using korvo_client::Json;

// Loads a table of canned replies once and then answers requests from it, logging each request.
// load() checks the whole script before it builds the service, so a bad reply is found at start
// and not at the first call. After that the table is const and read without a lock, while log
// writes take turns on a mutex.
std::expected<std::shared_ptr<ScriptService>, std::string> ScriptService::load(
    const std::filesystem::path& file, std::ostream& log) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::unexpected(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  auto script = korvo_client::parse_json(text.str());
  if (!script) return std::unexpected(file.string() + ": " + script.error());
  if (!script->is_object()) {
    return std::unexpected(file.string() + ": a script is an object of methods and replies");
  }
  std::map<std::string, wire::Reply> replies;
  for (const auto& [method, reply] : script->items()) {
    // The member is turned back into text because parse_reply reads a reply in its wire form.
    auto parsed = wire::parse_reply(reply.dump());
    if (!parsed) {
      return std::unexpected(file.string() + ": the reply of " + method +
                             R"( is neither {"result": …} nor {"error": …})");
    }
    replies.emplace(method, std::move(*parsed));
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<ScriptService>(new ScriptService(std::move(replies), log));
}

std::string ScriptService::debug_text() const {
  return "ScriptService { methods: " + std::to_string(replies_.size()) + " }";
}

void ScriptService::write_line(std::string_view line) {
  // Held over text, line feed and flush, so lines from different threads do not mix.
  std::scoped_lock lock(log_mu_);
  log_ << line << std::endl;
}

std::expected<Json, wire::WireError> ScriptService::handle(const std::string& peer,
                                                           const std::string& method,
                                                           const Json& params) {
  Json line = Json::object();
  line["peer"] = peer;
  line["method"] = method;
  line["params"] = params;
  // Logged before the lookup, so refused and unknown methods show up too. Invalid UTF-8 is
  // replaced, where a plain dump() would throw.
  write_line(line.dump(-1, ' ', false, Json::error_handler_t::replace));
  const auto it = replies_.find(method);
  if (it == replies_.end()) {
    return std::unexpected(wire::WireError("unknown_method", "unknown method: " + method));
  }
  if (const auto* refusal = std::get_if<wire::WireError>(&it->second)) {
    return std::unexpected(*refusal);
  }
  return std::get<Json>(it->second);
}

}  // namespace tolka_cli
