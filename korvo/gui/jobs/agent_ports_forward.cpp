// An agent's forward of a machine's port, answered on its kept `korvo ctl` slot (ports_jobs.h).
#include "korvo/gui/jobs/ports_jobs.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topic.h"

namespace korvo::gui::jobs {
namespace {

namespace ports = korvo_client::ports;

void answer_error(const std::shared_ptr<korvo::ctl::ReplySlot>& slot, std::string text) {
  korvo::ctl::answer(slot, korvo::ctl::Reply{.ok = false, .error = std::move(text)});
}

}  // namespace

void agent_forward_port(korvo_client::channel::Sender<PortsMessage> tx,
                        korvo_client::transport::SshTarget target, std::string machine,
                        std::uint16_t port, std::shared_ptr<korvo::ctl::ReplySlot> slot) {
  auto give_up = [&](std::string text) {
    post(tx, Abandoned{machine, port});
    answer_error(slot, std::move(text));
  };
  auto listed = ports::list_ports(&target);
  if (!listed) {
    post(tx, Listing{machine, std::unexpected(listed.error())});
    return give_up(std::move(listed.error()));
  }
  // The first row is the one forwarded, so a port listening on IPv4 and IPv6 is forwarded once.
  const auto row = std::find_if(listed->begin(), listed->end(), [&](const auto& p) {
    return p.port == port && !p.process.empty();
  });
  if (row == listed->end()) {
    return give_up(fmt::format("nothing is listening on port {} on that machine", port));
  }
  const auto local = ports::free_local_port(port);
  if (!local) return give_up(std::string(kNoFreePort));
  auto forward = ports::PortForward::start(target, *local, row->host, port);
  if (!forward) {
    const std::string text = forward.error();
    post(tx, Forwarded{machine, port, std::unexpected(std::move(forward.error()))});
    return answer_error(slot, text);
  }
  // Only the UI thread touches the table, so it answers once it knows the forward is kept.
  post(tx, Forwarded{machine, port, RunningForward{std::move(*forward), *local}, std::move(slot)});
}

}  // namespace korvo::gui::jobs
