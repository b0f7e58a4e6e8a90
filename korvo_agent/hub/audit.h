// korvo_agent/hub/audit.h — the audit lines of the hub: one line on standard error for each
// writing request a device sends (and for each one refused), naming the device, its level, the
// machine, the method and how it ended. Every field a device chose is escaped (log_text.h).
//   write_audit(name, level, machine, method, audit_outcome(outcome));
#pragma once

#include <string>
#include <string_view>

#include "korvo_agent/enroll.h"
#include "korvo_agent/hub/reply.h"

namespace korvo_agent::hub {

// "ok" for a result; "error <code>" for a failure, with "?" when its code is not text.
std::string audit_outcome(const Outcome& outcome);

// Writes "korvo-agent: audit: <name> [<level>] <machine> <method> <outcome>" and a line feed in
// one write. `outcome` is an audit_outcome or "refused".
void write_audit(std::string_view name, enroll::Level level, std::string_view machine,
                 std::string_view method, std::string_view outcome);

}  // namespace korvo_agent::hub
