// korvo_agent/machine_name.cpp — the machine's name from the system's own tools.
#include "korvo_agent/machine_name.h"

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_protocol/utf8.h"

namespace korvo_agent::p2p {
namespace {

// A host name is short; more than this is not a name worth showing.
constexpr std::size_t kNameOutputLimit = 4096;

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> command_text(std::string_view program,
                                        const std::vector<std::string>& args) {
  korvo_client::Command command{std::string(program)};
  for (const auto& arg : args) command.arg(arg);
  auto out = korvo_client::child_process::run(command, kNameOutputLimit);
  if (!out || !out->success() || out->stdout_cut) return std::nullopt;
  if (!korvo_protocol::is_valid_utf8(out->stdout_bytes)) return std::nullopt;
  const std::string_view text = trim(out->stdout_bytes);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::string machine_name() {
  if (auto pretty = command_text("hostnamectl", {"--pretty"})) return *pretty;
  if (auto host = command_text("hostname", {})) return *host;
  return std::string(kUnnamedMachine);
}

}  // namespace korvo_agent::p2p
