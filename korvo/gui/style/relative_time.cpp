// korvo/gui/style/relative_time.cpp — relative times and meta lines.
#include "korvo/gui/style/relative_time.h"

#include <algorithm>
#include <chrono>

#include "korvo/gui/text_input/folder_picker.h"
#include "korvo_client/github/timestamps.h"

namespace korvo::gui::style {
namespace {

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::optional<std::string> relative_time_since_at(std::string_view timestamp,
                                                  std::int64_t now_unix) {
  const auto then = korvo_client::github::unix_seconds(timestamp);
  if (!then) return std::nullopt;
  std::string age = text_input::relative_age(now_unix, static_cast<std::int64_t>(*then));
  if (age == "now") return "just now";
  return age + " ago";
}

std::optional<std::string> relative_time_since(std::string_view timestamp) {
  return relative_time_since_at(timestamp, unix_now());
}

std::string joined_meta_line_at(const MetaRecord& record, std::int64_t now_unix) {
  std::string line = record.name + " #" + std::to_string(record.number);
  auto append = [&line](std::string_view part) {
    line += " \u00b7 ";
    line += part;
  };
  for (std::size_t i = 0; i < record.details.size(); ++i) {
    const auto& d = record.details[i];
    if (!d || d->empty()) continue;
    if (i == 1) {
      std::string words = *d;
      std::replace(words.begin(), words.end(), '_', ' ');
      append(words);
    } else {
      append(*d);
    }
  }
  if (auto when = relative_time_since_at(record.timestamp, now_unix)) append(*when);
  return line;
}

std::string joined_meta_line(const MetaRecord& record) {
  return joined_meta_line_at(record, unix_now());
}

}  // namespace korvo::gui::style
