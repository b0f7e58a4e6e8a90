// korvo_client/tolka/work.cpp — the key tables of the work board and routine records.
#include "korvo_client/tolka/work.h"

namespace korvo_client::tolka {

const Table<WorkItem>& WorkItem::table() {
  static const auto t = Table<WorkItem>()
                            .required("id", &WorkItem::id)
                            .required("title", &WorkItem::title)
                            .required("state", &WorkItem::state)
                            .defaulted("owner", &WorkItem::owner)
                            .defaulted("next", &WorkItem::next)
                            .defaulted("waitingOn", &WorkItem::waiting_on)
                            .defaulted("updatedAt", &WorkItem::updated_at);
  return t;
}

const Table<ClosedWork>& ClosedWork::table() {
  static const auto t = Table<ClosedWork>()
                            .required("id", &ClosedWork::id)
                            .required("title", &ClosedWork::title)
                            .defaulted("outcome", &ClosedWork::outcome)
                            .defaulted("closedAt", &ClosedWork::closed_at);
  return t;
}

const Table<WorkBoard>& WorkBoard::table() {
  static const auto t = Table<WorkBoard>()
                            .defaulted("open", &WorkBoard::open)
                            .defaulted("closed", &WorkBoard::closed);
  return t;
}

const Table<Routine>& Routine::table() {
  static const auto t = Table<Routine>()
                            .required("id", &Routine::id)
                            .required("name", &Routine::name)
                            .required("schedule", &Routine::schedule)
                            .defaulted("timezone", &Routine::timezone)
                            .defaulted("prompt", &Routine::prompt)
                            .defaulted("paused", &Routine::paused)
                            .optional("nextRunAt", &Routine::next_run_at, Write::Always)
                            .optional("lastRunAt", &Routine::last_run_at, Write::Always)
                            .optional("lastOutcome", &Routine::last_outcome, Write::Always);
  return t;
}

const Table<Routines>& Routines::table() {
  static const auto t = Table<Routines>().required("routines", &Routines::routines);
  return t;
}

}  // namespace korvo_client::tolka

namespace korvo_client::tolka {

template class Table<WorkItem>;
template class Table<ClosedWork>;
template class Table<WorkBoard>;
template class Table<Routine>;
template class Table<Routines>;

}  // namespace korvo_client::tolka
