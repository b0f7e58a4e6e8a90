// korvo/gui/line_diff.cpp — Myers' greedy O(ND) search over the part of the texts between their
// common prefix and suffix, with the whole trace kept for the backtrack.
#include "korvo/gui/line_diff.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "korvo_client/diffs.h"

namespace korvo::gui::line_diff {
namespace {

// An entry of the furthest-reaching array that no path reaches.
constexpr std::int64_t kUnreachable = -1;

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  for (;;) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
}

struct Block {
  std::size_t old_start, old_end, new_start, new_end;
};

// The middles as small integers, equal exactly when the lines' bytes are equal, so that the
// diagonal runs of the search compare words instead of strings.
struct Interned {
  std::vector<std::uint32_t> old_ids;
  std::vector<std::uint32_t> new_ids;
};

Interned intern(std::span<const std::string_view> old_mid,
                std::span<const std::string_view> new_mid) {
  std::unordered_map<std::string_view, std::uint32_t> ids;
  ids.reserve(old_mid.size() + new_mid.size());
  auto id_of = [&ids](std::string_view line) {
    auto [it, inserted] = ids.try_emplace(line, static_cast<std::uint32_t>(ids.size()));
    return it->second;
  };
  Interned out;
  out.old_ids.reserve(old_mid.size());
  out.new_ids.reserve(new_mid.size());
  for (auto line : old_mid) out.old_ids.push_back(id_of(line));
  for (auto line : new_mid) out.new_ids.push_back(id_of(line));
  return out;
}

// The flags of a shortest edit script from the old middle `a` to the new middle `b`, or false
// when its length exceeds `max_d`.
bool shortest_edit(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                   std::int64_t max_d, std::vector<bool>& removed, std::vector<bool>& inserted) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  // v[k + max_d] is the furthest x reached on diagonal k = x - y.
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * max_d + 1), kUnreachable);
  auto at = [&](std::int64_t k) -> std::int64_t& { return v[static_cast<std::size_t>(k + max_d)]; };
  // Before step d the entries k = -d..d are appended, so step d's copy starts at d * d.
  std::vector<std::int64_t> trace;
  auto follow = [&](std::int64_t x, std::int64_t y) {
    while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
      ++x;
      ++y;
    }
    return x;
  };
  // The move rule, shared by the search and the backtrack so both pick the same predecessor:
  // insert (come down from k + 1) only when it reaches further than removing (come right from
  // k - 1); a tie removes first.
  enum class Move { None, Down, Right };
  auto choose = [&](std::int64_t d, std::int64_t k, std::int64_t from_up, std::int64_t from_left) {
    bool down = k < d && from_up != kUnreachable && from_up - k <= m;
    bool right = k > -d && from_left != kUnreachable && from_left < n;
    if (down && right) return from_left < from_up ? Move::Down : Move::Right;
    if (down) return Move::Down;
    if (right) return Move::Right;
    return Move::None;
  };

  std::int64_t found = -1;
  for (std::int64_t d = 0; d <= max_d && found < 0; ++d) {
    for (std::int64_t k = -d; k <= d; ++k) trace.push_back(at(k));
    if (d == 0) {
      at(0) = follow(0, 0);
      if (at(0) == n && n == m) found = 0;
      continue;
    }
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t from_up = k < d ? at(k + 1) : kUnreachable;
      std::int64_t from_left = k > -d ? at(k - 1) : kUnreachable;
      std::int64_t x;
      switch (choose(d, k, from_up, from_left)) {
        case Move::Down:
          x = from_up;
          break;
        case Move::Right:
          x = from_left + 1;
          break;
        case Move::None:
          at(k) = kUnreachable;
          continue;
      }
      x = follow(x, x - k);
      at(k) = x;
      if (x == n && x - k == m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return false;

  removed.assign(a.size(), false);
  inserted.assign(b.size(), false);
  std::int64_t k = n - m;
  for (std::int64_t d = found; d >= 1; --d) {
    const std::int64_t* before = trace.data() + d * d + d;  // before[k] for k in -d..d
    std::int64_t from_up = k < d ? before[k + 1] : kUnreachable;
    std::int64_t from_left = k > -d ? before[k - 1] : kUnreachable;
    switch (choose(d, k, from_up, from_left)) {
      case Move::Down:
        inserted[static_cast<std::size_t>(from_up - (k + 1))] = true;
        ++k;
        break;
      case Move::Right:
        removed[static_cast<std::size_t>(from_left)] = true;
        --k;
        break;
      case Move::None:
        assert(false && "the backtrack left the paths the search took");
        return false;
    }
  }
  return true;
}

// Walks both middles and groups the flagged lines into blocks between shared lines.
std::vector<Block> group_blocks(const std::vector<bool>& removed,
                                const std::vector<bool>& inserted) {
  std::vector<Block> blocks;
  const std::size_t n = removed.size();
  const std::size_t m = inserted.size();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    bool old_flagged = i < n && removed[i];
    bool new_flagged = j < m && inserted[j];
    if (!old_flagged && !new_flagged) {
      // A valid script flags every line left on one side once the other side is exhausted.
      assert(i < n && j < m);
      if (i >= n || j >= m) break;
      ++i;
      ++j;
      continue;
    }
    Block block{i, i, j, j};
    for (bool advanced = true; advanced;) {
      const std::size_t before_i = i;
      const std::size_t before_j = j;
      while (i < n && removed[i]) ++i;
      while (j < m && inserted[j]) ++j;
      advanced = i != before_i || j != before_j;
    }
    block.old_end = i;
    block.new_end = j;
    blocks.push_back(block);
  }
  return blocks;
}

}  // namespace

LineChanges diff_lines(std::string_view old_text, std::string_view new_text) {
  const auto old_lines = split_lines(old_text);
  const auto new_lines = split_lines(new_text);
  const std::size_t total_old = old_lines.size();
  const std::size_t total_new = new_lines.size();

  std::size_t prefix = 0;
  while (prefix < total_old && prefix < total_new && old_lines[prefix] == new_lines[prefix]) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < total_old - prefix && suffix < total_new - prefix &&
         old_lines[total_old - 1 - suffix] == new_lines[total_new - 1 - suffix]) {
    ++suffix;
  }
  const std::size_t n = total_old - prefix - suffix;
  const std::size_t m = total_new - prefix - suffix;

  LineChanges changes;
  if (n == 0 && m == 0) return changes;

  std::vector<Block> blocks;
  auto interned =
      intern(std::span(old_lines).subspan(prefix, n), std::span(new_lines).subspan(prefix, m));
  std::vector<bool> removed;
  std::vector<bool> inserted;
  const auto max_d = static_cast<std::int64_t>(std::min(n + m, kMaxEditDistance));
  if (shortest_edit(interned.old_ids, interned.new_ids, max_d, removed, inserted)) {
    blocks = group_blocks(removed, inserted);
  } else {
    blocks.push_back(Block{0, n, 0, m});
  }

  for (const Block& block : blocks) {
    const std::size_t new_count = block.new_end - block.new_start;
    const std::size_t old_count = block.old_end - block.old_start;
    if (new_count > 0) {
      changes.changed.push_back({prefix + block.new_start, prefix + block.new_end});
    }
    if (old_count > new_count) changes.deleted_at.push_back(prefix + block.new_end);
    changes.added += new_count;
    changes.removed += old_count;
  }
  return changes;
}

namespace {

// One run of additions and deletions while the hunks are read.
struct HunkRun {
  std::size_t first_added = 0;  // 0-based new index of the first addition
  std::size_t added = 0;
  std::size_t removed = 0;
};

void flush_hunk_run(LineChanges& out, HunkRun& run, std::size_t new_before) {
  if (run.added > 0) out.changed.push_back({run.first_added, run.first_added + run.added});
  if (run.removed > run.added) {
    out.deleted_at.push_back(run.added > 0 ? run.first_added + run.added : new_before);
  }
  out.added += run.added;
  out.removed += run.removed;
  run = {};
}

// New lines before a hunk's first line, from its header "@@ -a,b +c,d @@": c − 1, or c when d
// is 0 (a pure removal after new line c, as a diff without context lines sends it). 0 when the
// header does not say.
std::size_t new_lines_before(std::string_view header) {
  const std::size_t plus = header.find(" +");
  if (plus == std::string_view::npos) return 0;
  std::size_t at = plus + 2;
  std::size_t start = 0;
  const std::size_t digits_from = at;
  while (at < header.size() && header[at] >= '0' && header[at] <= '9' && at - digits_from < 12) {
    start = start * 10 + static_cast<std::size_t>(header[at++] - '0');
  }
  if (at == digits_from) return 0;
  const bool empty = header.substr(at).starts_with(",0") &&
                     (at + 2 == header.size() || header[at + 2] < '0' || header[at + 2] > '9');
  return empty ? start : (start > 0 ? start - 1 : 0);
}

}  // namespace

LineChanges changes_from_hunks(std::span<const korvo_client::diff::DiffHunk> hunks) {
  using korvo_client::diff::LineKind;
  LineChanges out;
  for (const auto& hunk : hunks) {
    HunkRun run;
    // New lines before the current place; known once a line with a new number was seen.
    std::optional<std::size_t> new_before;
    for (const auto& line : hunk.lines) {
      if (line.kind == LineKind::Deletion) {
        ++run.removed;
        continue;
      }
      if (!line.new_line || *line.new_line == 0) continue;
      const std::size_t index = *line.new_line - 1;
      if (line.kind == LineKind::Addition) {
        if (run.added == 0) run.first_added = index;
        ++run.added;
      } else {
        flush_hunk_run(out, run, new_before.value_or(index));
      }
      new_before = index + 1;
    }
    flush_hunk_run(out, run, new_before.value_or(new_lines_before(hunk.header)));
  }
  return out;
}

}  // namespace korvo::gui::line_diff
