// korvo_index/internal/piece_sniff.h — the sniffing of one stretch of a local transcript: the
// lines that start inside a byte range, read with pread through a worker's buffer, probed in
// place, and what they give (head lines, the last title line of each kind, turn usages). A whole
// file is one piece that runs to the end; a large file is cut at fixed offsets into pieces, each
// line belonging to the piece in which it starts, and joining the pieces in order gives exactly
// what one pass over the file gives.
//   ReadBuffer buffer;
//   auto piece = sniff_piece(fd, PieceRange{}, Agent::Claude, buffer);
//   if (piece) file = join_pieces(path, std::move(pieces));
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo_index/error.h"
#include "korvo_index/model.h"
#include "korvo_index/scan.h"
#include "korvo_index/usage.h"

namespace korvo_index::internal {

// The lines of a piece: those that start at or after `begin` and, unless it is the file's last
// piece (no `end`), before `end`. A line that starts inside the range is read to its end.
struct PieceRange {
  std::uint64_t begin = 0;
  std::optional<std::uint64_t> end;
};

// What the lines of one piece gave.
struct PieceSniff {
  std::vector<std::string> head;  // the piece's first scan::kHeadLines head lines
  std::optional<std::string> ai_title, custom_title, session_info;  // the piece's last of each
  std::vector<scan::TurnUsage> turns;  // in line order, not yet reduced to one per message
};

// The read buffer of one worker, kept from piece to piece.
class ReadBuffer {
 public:
  ReadBuffer();
  char* data() { return bytes_.get(); }
  static std::size_t size();

 private:
  std::unique_ptr<char[]> bytes_;
};

// Sniffs the lines of `range` in the open file `fd`, as lines of `agent`'s transcripts. Io when
// a read fails. A line longer than scan::kLineMax is passed over whole.
std::expected<PieceSniff, Error> sniff_piece(int fd, const PieceRange& range, Agent agent,
                                             ReadBuffer& buffer);

// The pieces of the file at `path`, in file order, as one sniffed file: the first head lines of
// all, the last title line of each kind, every turn reduced to one per message id.
scan::SniffedFile join_pieces(std::string path, std::vector<PieceSniff> pieces);

}  // namespace korvo_index::internal
