// korvo_index/remote_scan.h — transcript scanning on a remote machine: two fixed /bin/sh scripts
// sent over the machine's shared ssh connection, one that lists the transcripts with `find` and
// `stat`, one that runs `grep`, `tail` and `awk` over a batch of files and prints only the lines
// the index needs in a sectioned text format. Paths travel on the scripts' standard input, one a
// line, so no remote path is ever part of a command line.
//   auto listed = scan::list_remote(target);
//   auto sniffed = scan::sniff_remote(target, changed_paths);
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"
#include "korvo_index/error.h"
#include "korvo_index/scan.h"

namespace korvo_index::scan {

// The most a remote script may print before its run is refused: far above what sixty sniffed
// files or a listing of a long history give, and a bound on what a host can make us hold.
inline constexpr std::size_t kRemoteOutputLimit = 512u << 20;

// Runs `script` under /bin/sh on the machine `target` reaches (its shared connection when there
// is one), writes `input` to its standard input and closes it, and returns its standard output.
// Message errors: "couldn't reach the host: <system text>" when ssh cannot be started; the
// remote's standard error, trimmed, or "the host refused the listing" when it exits with failure;
// "the host's reply is too large" past `output_limit` bytes of output. Blocks; one child at a
// time.
std::expected<std::string, Error> run_remote(const korvo_client::transport::SshTarget& target,
                                             std::string_view script, std::string_view input,
                                             std::size_t output_limit = kRemoteOutputLimit);

// The transcripts in the remote user's home, Pi first; a machine with neither folder lists
// nothing. Lines of the output that do not fit are dropped.
std::expected<std::vector<ListedFile>, Error> list_remote(
    const korvo_client::transport::SshTarget& target);

// One line of the listing output: "<size> <mtime> <path>", the path keeping its blanks. None
// when a number is malformed, the path lies in neither agent folder, or the name is not a
// transcript's.
std::optional<ListedFile> parse_listing_line(std::string_view line);

// Sniffs `paths` on the remote machine, kRemoteBatch files per ssh run, and returns one record
// per file that came back complete, in the order printed. No paths: no connection. A path holding
// a line feed is passed over. The first failing batch fails the whole call.
std::expected<std::vector<SniffedFile>, Error> sniff_remote(
    const korvo_client::transport::SshTarget& target, const std::vector<std::string>& paths);

// The scripts, as sent (the sniffing one reads one path a line from its standard input).
const std::string& listing_script();
const std::string& sniff_script();

// The records of one sniffing run's output; a record cut off before "@@END" is dropped.
std::vector<SniffedFile> parse_sniff_output(std::string_view output);

}  // namespace korvo_index::scan
