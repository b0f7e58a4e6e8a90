// korvo_index/remote_scan_run.cpp — running one remote script: ssh with the script's input on its
// standard input, its output collected up to a bound, and its exit status and complaint read.
#include "korvo_client/child_process.h"
#include "korvo_index/remote_scan.h"

namespace korvo_index::scan {

std::expected<std::string, Error> run_remote(const korvo_client::transport::SshTarget& target,
                                             std::string_view script, std::string_view input,
                                             std::size_t output_limit) {
  namespace child_process = korvo_client::child_process;
  child_process::RunOptions options;
  options.input = input;
  options.output_limit = output_limit;
  // Any complaint of ssh or of a shell fits.
  options.error_limit = 64 * 1024;
  // A cut listing would make the refresh drop rows, so a reply past the bound is refused whole.
  options.overflow = child_process::Overflow::Kill;
  auto done = child_process::run(target.shell_multiplexed(script), options);
  if (!done) {
    return std::unexpected(
        Error::message_text("couldn't reach the host: " + done.error().message()));
  }
  if (done->stdout_cut)
    return std::unexpected(Error::message_text("the host's reply is too large"));
  if (!done->success()) {
    const std::string said = done->stderr_text();
    return std::unexpected(
        Error::message_text(said.empty() ? std::string("the host refused the listing") : said));
  }
  return std::move(done->stdout_bytes);
}

}  // namespace korvo_index::scan
