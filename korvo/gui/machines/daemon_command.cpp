// korvo/gui/machines/daemon_command.cpp — one daemon command, its exit status and its complaint.
#include "korvo/gui/machines/daemon_command.h"

#include "korvo_client/child_process.h"
#include "korvo_client/discovery.h"

namespace korvo::gui::machines {

std::expected<void, CommandFailure> run_daemon_command(const std::filesystem::path& binary,
                                                       const std::filesystem::path& home,
                                                       const std::optional<std::string>& session,
                                                       const std::vector<std::string>& args) {
  korvo_client::Command command = korvo_client::discovery::dasko_command(
      binary, home, session ? std::optional<std::string_view>(*session) : std::nullopt);
  for (const std::string& arg : args) command.arg(arg);
  const auto done = korvo_client::child_process::run(command);
  if (!done) return std::unexpected(CommandFailure{done.error().message(), false});
  if (done->success()) return {};
  std::string complaint = done->stderr_text();
  if (complaint.empty()) complaint = "The command failed.";
  return std::unexpected(CommandFailure{std::move(complaint), true});
}

}  // namespace korvo::gui::machines
