// korvo_client/tolka/work.h — a tolka agent's work board and routines: the results of "work" and
// "routines". Their times count milliseconds since 1970; texts such as `state` are the agent's
// own words and are never checked against a list.
//   auto board = read_json<WorkBoard>(result);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/tolka/record_io.h"

namespace korvo_client::tolka {

struct WorkItem {
  std::uint64_t id = 0;
  std::string title;
  std::string state;
  std::string owner;
  std::string next;
  std::string waiting_on;
  std::uint64_t updated_at = 0;  // 0: no time known

  static const Table<WorkItem>& table();
  friend bool operator==(const WorkItem&, const WorkItem&) = default;
};

struct ClosedWork {
  std::uint64_t id = 0;
  std::string title;
  std::string outcome;
  std::uint64_t closed_at = 0;

  static const Table<ClosedWork>& table();
  friend bool operator==(const ClosedWork&, const ClosedWork&) = default;
};

struct WorkBoard {
  std::vector<WorkItem> open;
  std::vector<ClosedWork> closed;

  static const Table<WorkBoard>& table();
  friend bool operator==(const WorkBoard&, const WorkBoard&) = default;
};

struct Routine {
  std::uint64_t id = 0;
  std::string name;
  std::string schedule;
  std::string timezone;
  std::string prompt;
  bool paused = false;
  std::optional<std::uint64_t> next_run_at;
  std::optional<std::uint64_t> last_run_at;
  std::optional<std::string> last_outcome;

  static const Table<Routine>& table();
  friend bool operator==(const Routine&, const Routine&) = default;
};

struct Routines {
  std::vector<Routine> routines;

  static const Table<Routines>& table();
  friend bool operator==(const Routines&, const Routines&) = default;
};

}  // namespace korvo_client::tolka

// Each record's reader and writer are compiled once, in work.cpp.
namespace korvo_client::tolka {

extern template class Table<WorkItem>;
extern template class Table<ClosedWork>;
extern template class Table<WorkBoard>;
extern template class Table<Routine>;
extern template class Table<Routines>;

}  // namespace korvo_client::tolka
