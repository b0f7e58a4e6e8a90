// korvo_index/parallel_sniff.cpp — the sniffing pool: plan the pieces, hand them out through a
// channel to the calling thread and its helpers, keep each result in the piece's own slot, and
// join a file's slots when its last piece is read.
#include "korvo_index/parallel_sniff.h"

#include <fcntl.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/channel.h"
#include "korvo_client/io_error.h"
#include "korvo_client/thread_name.h"
#include "korvo_client/unique_fd.h"
#include "korvo_index/internal/piece_sniff.h"

namespace korvo_index::scan {
namespace {

// Linux keeps "korvo-index-sca"; the process information shows the full name.
constexpr std::string_view kSnifferThread = "korvo-index-scan";

struct PlannedPiece {
  std::size_t file = 0;  // index into the files
  internal::PieceRange range;
};

using PieceResult = std::optional<std::expected<internal::PieceSniff, Error>>;

// One file's share of the work: where its pieces are, how many are still being read, and the
// file's result, which the worker that reads its last piece puts together.
struct FileWork {
  std::size_t first = 0;  // its first piece
  std::size_t count = 0;
  std::atomic<std::size_t> left{0};
  std::optional<std::expected<SniffedFile, Error>> result;
};

// Pieces of one file at most: plenty to spread it over every core, and a sparse file that claims
// petabytes still costs only this many slots.
constexpr std::uint64_t kMaxPiecesPerFile = 4096;

// Every file's pieces, in file order and within a file in byte order. The last piece of a file
// runs to its end, so bytes appended since the listing are read as a single pass would read them.
std::vector<PlannedPiece> plan_pieces(std::span<const ListedFile* const> files,
                                      std::uint64_t piece_bytes, std::vector<FileWork>& work) {
  std::vector<PlannedPiece> pieces;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::uint64_t size = files[i]->size;
    const std::uint64_t bytes = std::max(piece_bytes, size / kMaxPiecesPerFile + 1);
    const std::uint64_t count = size / bytes + 1;
    work[i].first = pieces.size();
    work[i].count = static_cast<std::size_t>(count);
    work[i].left.store(work[i].count, std::memory_order_relaxed);
    for (std::uint64_t k = 0; k < count; ++k) {
      internal::PieceRange range{k * bytes, std::nullopt};
      if (k + 1 < count) range.end = (k + 1) * bytes;
      pieces.push_back({i, range});
    }
  }
  return pieces;
}

std::expected<internal::PieceSniff, Error> sniff_planned(const ListedFile& file,
                                                         const internal::PieceRange& range,
                                                         internal::ReadBuffer& buffer) {
  korvo_client::UniqueFd fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(Error(korvo_client::IoError::last_os_error()));
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return internal::sniff_piece(fd.get(), range, file.agent, buffer);
}

// A file's pieces joined, or the error of the first that failed.
std::expected<SniffedFile, Error> join_file(const ListedFile& file,
                                            std::span<PieceResult> results) {
  std::vector<internal::PieceSniff> parts;
  parts.reserve(results.size());
  for (PieceResult& result : results) {
    if (!*result) return std::unexpected(std::move(result->error()));
    parts.push_back(std::move(**result));
  }
  return internal::join_pieces(file.path, std::move(parts));
}

// What the workers share. Each piece's result has its own slot and each file its own result,
// written by one worker; the file's counter of pieces left tells the worker that reads the last
// piece that the other slots are written (acquire-release), and the caller reads the results
// only after every worker has ended.
struct Shared {
  std::span<const ListedFile* const> files;
  std::vector<FileWork> work;
  std::vector<PlannedPiece> pieces;
  std::vector<PieceResult> results;
};

// One worker: takes pieces until none is left.
void sniff_pieces(const korvo_client::Receiver<std::size_t>& next, Shared& shared) {
  internal::ReadBuffer buffer;
  while (auto index = next.recv()) {
    const PlannedPiece& piece = shared.pieces[*index];
    const ListedFile& file = *shared.files[piece.file];
    shared.results[*index] = sniff_planned(file, piece.range, buffer);
    FileWork& share = shared.work[piece.file];
    if (share.left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      share.result = join_file(file, std::span(shared.results).subspan(share.first, share.count));
    }
  }
}

}  // namespace

std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    if (const int n = CPU_COUNT(&set); n > 0) return static_cast<std::size_t>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<std::expected<SniffedFile, Error>> sniff_local_files(
    std::span<const ListedFile* const> files, const SniffOptions& options) {
  assert(options.piece_bytes > 0);
  Shared shared{files, std::vector<FileWork>(files.size()), {}, {}};
  shared.pieces = plan_pieces(files, options.piece_bytes, shared.work);
  shared.results.resize(shared.pieces.size());
  {
    auto [tx, rx] = korvo_client::channel::unbounded<std::size_t>();
    for (std::size_t i = 0; i < shared.pieces.size(); ++i) (void)tx.send(i);
    { auto done = std::move(tx); }  // no more pieces: receives end once the queue is empty

    const std::size_t workers =
        std::min(options.workers > 0 ? options.workers : usable_cores(), shared.pieces.size());
    std::vector<std::jthread> helpers;
    helpers.reserve(workers > 0 ? workers - 1 : 0);
    for (std::size_t i = 1; i < workers; ++i) {
      try {
        helpers.emplace_back([&rx, &shared] {
          korvo_client::thread_name::set_current(kSnifferThread);
          sniff_pieces(rx, shared);
        });
      } catch (const std::system_error&) {
        break;  // fewer helpers: the calling thread takes whatever they leave
      }
    }
    sniff_pieces(rx, shared);
  }  // the helpers are joined here

  std::vector<std::expected<SniffedFile, Error>> sniffed;
  sniffed.reserve(files.size());
  for (FileWork& share : shared.work) {
    assert(share.result.has_value());
    sniffed.push_back(std::move(*share.result));
  }
  return sniffed;
}

}  // namespace korvo_index::scan
