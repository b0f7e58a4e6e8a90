// tools/jobs/ports_job_table.cpp — the ports jobs of `korvo-jobs`.
#include "tools/jobs/job_table.h"

#include <memory>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo_client/channel.h"
#include "tools/jobs/job_words.h"
#include "tools/jobs/message_text.h"

namespace korvo::tools::jobs {
namespace {

namespace jobs = korvo::gui::jobs;
using T = jobs::ControlTarget;

// Runs an agent's ctl job against a slot of its own and prints the reply line it answered.
std::string agent_reply(const std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)>& job) {
  auto [tx, rx] = korvo_client::channel::unbounded<korvo::ctl::Reply>();
  job(std::make_shared<korvo::ctl::ReplySlot>(std::move(tx)));
  // `try_recv` does not wait, so the job must have answered by the time it returns; a later reply
  // would be reported as "no answer".
  auto reply = rx.try_recv();
  if (!reply) return "error: no answer";
  const std::string line = korvo::ctl::write_reply(*reply);
  // A refused reply is still printed in full, with the prefix in front.
  return reply->ok ? line : "error: " + line;
}

}  // namespace

// These jobs ignore the daemon target and pass empty optionals instead, so they do not use the
// socket given on the command line.
void add_ports_jobs(JobTable& table) {
  table.insert({
      {"ports",
       {0, 0, [](T, const Args&) { return ports_text(jobs::list_ports_job(std::nullopt, std::nullopt)); }}},
      {"agent-ports",
       {0, 0,
        [](T, const Args&) {
          return agent_reply([](auto slot) {
            jobs::agent_list_ports(std::nullopt, std::string(jobs::kThisComputer), {},
                                   std::move(slot));
          });
        }}},
      {"kill",
       {2, 2,
        [](T, const Args& a) -> std::optional<std::string> {
          // Both words are parsed before the job is called. `kill x 80` returns nothing here, so a
          // mistyped pid or port never reaches the code that stops a process.
          auto pid = pid_number(a[0]);
          auto port = number(a[1]);
          if (!pid || !port) return std::nullopt;
          return ports_text(jobs::kill_port_job(std::nullopt, std::nullopt, "the process", *pid, *port));
        }}},
  });
}

}  // namespace korvo::tools::jobs
