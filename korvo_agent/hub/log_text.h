// korvo_agent/hub/log_text.h — how the hub writes text that a device chose (its label, a method
// name, a machine name, a code word) into a log line: escaped, so that no such text can end the
// line early or forge one that looks like the agent's own.
//   fmt::print(stderr, "korvo-agent: audit: {} ...\n", log_text(name));
#pragma once

#include <string>
#include <string_view>

namespace korvo_agent::hub {

// `text` with `\` written as `\\` and every control character (below U+0020, U+007F and
// U+0080 to U+009F) as `\u` and four lower-case hex digits; bytes that are not UTF-8 become
// U+FFFD first. Everything else is kept.
std::string log_text(std::string_view text);

}  // namespace korvo_agent::hub
