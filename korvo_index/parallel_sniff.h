// korvo_index/parallel_sniff.h — sniffing many local transcripts at once, on the cores this
// process may use: files are cut into pieces of a few MiB at fixed offsets (a line belongs to the
// piece in which it starts), a bounded pool of workers takes the pieces in listing order, one at
// a time each, and each file's pieces are joined in file order. Every file comes out exactly as
// scan::sniff_local gives it, whatever the number of workers.
//   auto sniffed = scan::sniff_local_files(changed);
//   for (std::size_t i = 0; i < changed.size(); ++i) if (sniffed[i]) use(*changed[i], *sniffed[i]);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "korvo_index/error.h"
#include "korvo_index/scan.h"

namespace korvo_index::scan {

// Large enough that a piece costs far more than handing it out; small enough that one long
// transcript spreads over every worker.
inline constexpr std::uint64_t kPieceBytes = 4u << 20;

struct SniffOptions {
  // Workers at most, the calling thread included; 0: one per usable core.
  std::size_t workers = 0;
  // Listed bytes per piece; at least 1. A file is cut into 4096 pieces at most, larger ones when
  // it is larger than that many.
  std::uint64_t piece_bytes = kPieceBytes;
};

// One result per file, in the order of `files`: sniff_local of its path and agent. A file cut
// into pieces fails with the error of its first piece that fails. Blocks on the disk: run it on
// a worker thread. The pool's threads are named "korvo-index-scan" and end before it returns.
std::vector<std::expected<SniffedFile, Error>> sniff_local_files(
    std::span<const ListedFile* const> files, const SniffOptions& options = {});

// The cores this process may run on (its CPU affinity, so `taskset` narrows it), at least 1.
std::size_t usable_cores();

}  // namespace korvo_index::scan
