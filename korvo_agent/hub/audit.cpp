// korvo_agent/hub/audit.cpp — formatting and writing audit lines.
#include "korvo_agent/hub/audit.h"

#include <unistd.h>

#include <fmt/format.h>

#include "korvo_agent/hub/log_text.h"
#include "korvo_agent/internal/net.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {

std::string audit_outcome(const Outcome& outcome) {
  if (outcome) return "ok";
  const Json& error = outcome.error();
  const auto code = error.is_object() ? error.find("code") : error.end();
  if (code == error.end() || !code->is_string()) return "error ?";
  return "error " + code->get<std::string>();
}

void write_audit(std::string_view name, enroll::Level level, std::string_view machine,
                 std::string_view method, std::string_view outcome) {
  const std::string line = fmt::format("korvo-agent: audit: {} [{}] {} {} {}\n", log_text(name),
                                       enroll::level_word(level), log_text(machine),
                                       log_text(method), log_text(outcome));
  // One write per line, so that lines of concurrent requests never interleave.
  (void)internal::write_all(STDERR_FILENO, line);
}

}  // namespace korvo_agent::hub
