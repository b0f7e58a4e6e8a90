#include "korvo/gui/jobs/session_jobs.h"

#include <utility>

#include "korvo_client/discovery.h"

namespace korvo::gui::jobs {

ConnectionMessage attach_session(korvo_client::ConnectTarget target, std::uint16_t columns,
                                 std::uint16_t rows, const korvo_client::Environment& env) {
  auto connection = korvo_client::connection::connect(target, columns, rows, env);
  if (connection) return Connected{std::move(*connection), std::nullopt};
  const bool not_found = connection.error().is<korvo_client::error::NotFound>();
  return ConnectFailed{connection.error().message(),
                       not_found && !korvo_client::discovery::dasko_binary(env)};
}

ConnectionMessage attach_machine(korvo_client::machines::MachineInfo machine, std::uint16_t columns,
                                 std::uint16_t rows) {
  auto connection = korvo_client::machines::connect_machine(machine, columns, rows);
  if (connection) return Connected{std::move(*connection), std::move(machine)};
  return MachineConnectFailed{connection.error().message(), machine.id};
}

}  // namespace korvo::gui::jobs
