/*
 * Turns a page of rows and a few plain values into the widths and strings the database page shows.
 * Column widths come from two passes: the first finds the longest text of each column in
 * characters, the second turns it into pixels and picks the flexible column. The label functions
 * test their special cases first, so the order of their checks decides the result.
 */
#include "korvo/gui/database/database_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

namespace korvo::gui::database {
namespace {

constexpr float kPxPerChar = 7.5f;
constexpr float kColumnPadding = 20;
// Five characters give 57.5 px and are raised to 64; thirty give 245 and are cut to 240.
constexpr float kNarrowest = 64;
constexpr float kWidest = 240;

// Unicode scalar values of valid UTF-8: every byte but the continuation bytes starts one.
std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::vector<ColumnWidth> column_widths(const korvo_db::browse::RowPage& page) {
  const std::size_t n = page.columns.size();
  std::vector<std::size_t> measure(n);
  for (std::size_t j = 0; j < n; ++j) measure[j] = char_count(page.columns[j]);
  for (const auto& row : page.rows) {
    // Stops at the shorter of the two, so a row with missing or surplus cells is never read or
    // written out of bounds.
    for (std::size_t j = 0; j < std::min(n, row.size()); ++j) {
      measure[j] = std::max(measure[j], char_count(row[j].line()));
    }
  }
  std::vector<ColumnWidth> widths(n);
  std::size_t widest = 0;
  for (std::size_t j = 0; j < n; ++j) {
    // With >= a later column of equal measure takes over.
    if (measure[j] >= measure[widest]) widest = j;
    widths[j].width = std::clamp(static_cast<float>(measure[j]) * kPxPerChar + kColumnPadding,
                                 kNarrowest, kWidest);
  }
  if (n > 0) widths[widest] = ColumnWidth{.flexible = true, .width = 0};
  return widths;
}

std::string row_range_label(std::uint64_t offset, std::uint64_t shown, std::uint64_t total) {
  // Checked before shown, so an empty table reads "empty" at whatever offset.
  if (total == 0) return "empty";
  if (shown == 0) return fmt::format("no rows from {} \u00b7 {} in all", offset + 1, total);
  return fmt::format("rows {}\u2013{} of {}", offset + 1, offset + shown, total);
}

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKb = 1024, kMb = 1024 * 1024;
  if (bytes < kKb) return fmt::format("{} B", bytes);
  if (bytes < kMb) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / kKb);
  return fmt::format("{:.1f} MB", static_cast<double>(bytes) / kMb);
}

std::string subtitle(std::string_view display_path, bool sample, bool on_disk) {
  if (sample) return fmt::format("{} \u00b7 read-only \u00b7 sample rows", display_path);
  if (on_disk) return fmt::format("{} \u00b7 read-only", display_path);
  return "korvo.db could not be opened, so this run keeps its state in memory only";
}

}  // namespace korvo::gui::database
