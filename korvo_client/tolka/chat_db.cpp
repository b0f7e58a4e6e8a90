// korvo_client/tolka/chat_db.cpp — the chat tables' statements: one change, the imported
// threads, and the load.
#include "korvo_client/tolka/chat_db.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace korvo_client::tolka::chat {
namespace {

using korvo_db::sqlite::Connection;
using korvo_db::sqlite::Statement;
using Written = std::expected<void, korvo_db::Error>;

// One parameter of a statement.
using Param = std::variant<std::int64_t, std::string_view, std::nullptr_t>;

// SQLite integers are signed, so ids, times and marks are cast to 64 bits on the way in. Values up
// to 2^63 - 1 come back through unsigned_column as they were written.
Param id_param(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// The parameter is a view into `text`, not a copy, so the optional must outlive the statement that
// binds it. An empty but present string binds as empty text, and only an absent one becomes NULL.
Param text_or_null(const std::optional<std::string>& text) {
  if (text) return std::string_view(*text);
  return nullptr;
}

// Prepares `sql`, binds `params` as ?1, ?2, … and runs it to the end.
Written run_statement(Connection& conn, std::string_view sql, std::initializer_list<Param> params) {
  // The statement is prepared anew for each call and dropped on return. The views in `params` need
  // to stay valid only until this function returns, which the temporaries of the call expression
  // do.
  auto st = conn.prepare(sql);
  if (!st) return std::unexpected(st.error());
  // SQLite numbers parameters from 1, so the first item of the list is ?1. A statement may use ?1
  // twice, as the trims below do, and still takes one item for it.
  int index = 1;
  for (const auto& param : params) {
    const auto bound = std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int64_t>) {
            return st->bind_int64(index, v);
          } else if constexpr (std::is_same_v<V, std::string_view>) {
            return st->bind_text(index, v);
          } else {
            return st->bind_null(index);
          }
        },
        param);
    // A failed bind ends the call before the statement has run, so nothing is written with a
    // parameter left unset.
    if (!bound) return std::unexpected(bound.error());
    ++index;
  }
  if (auto ran = st->run(); !ran) return std::unexpected(ran.error());
  return {};
}

Written insert_line(Connection& conn, std::string_view thread, const Line& line) {
  // Named here because text_or_null gives a view into it: the JSON text has to live until
  // run_statement has finished.
  const std::optional<std::string> reply =
      line.reply ? std::optional<std::string>(write_text(*line.reply)) : std::nullopt;
  // A row that already holds this id is replaced instead of failing the insert, so importing a
  // line over a stored one leaves one row. The quote is stored as JSON text, or NULL without one.
  return run_statement(
      conn,
      "INSERT OR REPLACE INTO chat_lines"
      " (thread, id, mine, text, at, who, agent, reply)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      {thread, id_param(line.id), std::int64_t{line.mine ? 1 : 0}, std::string_view(line.text),
       id_param(line.at), text_or_null(line.who), text_or_null(line.agent), text_or_null(reply)});
}

// Expects the thread's row to exist, which write_entry sees to: an UPDATE that matches no row
// succeeds without changing anything, and `next` would be lost silently.
Written write_line(Connection& conn, std::string_view thread, const Entry::Line& entry) {
  const Line& line = entry.line;
  if (auto done =
          run_statement(conn, "UPDATE chat_threads SET next = MAX(next, ?2) WHERE thread = ?1",
                        {thread, id_param(line.id)});
      !done) {
    return done;
  }
  if (auto done = insert_line(conn, thread, line); !done) return done;
  // Runs after the insert so that the new line counts towards the limit. OFFSET kLineLimit - 1
  // finds the oldest line to keep: with ids 1 to 501 and a limit of 500 that is id 2, and id 1
  // goes. With fewer than 500 lines the subquery finds no row, the comparison with NULL is never
  // true, and nothing is deleted.
  if (auto done = run_statement(conn,
                                "DELETE FROM chat_lines WHERE thread = ?1 AND id <"
                                " (SELECT id FROM chat_lines WHERE thread = ?1"
                                " ORDER BY id DESC LIMIT 1 OFFSET ?2)",
                                {thread, std::int64_t{kLineLimit - 1}});
      !done) {
    return done;
  }
  // Without a request id no row is added to chat_requests, so that table needs no trim either.
  if (!entry.request) return {};
  if (auto done = run_statement(
          conn, "INSERT OR REPLACE INTO chat_requests (thread, line, request) VALUES (?1, ?2, ?3)",
          {thread, id_param(line.id), std::string_view(*entry.request)});
      !done) {
    return done;
  }
  return run_statement(conn,
                       "DELETE FROM chat_requests WHERE thread = ?1 AND line <"
                       " (SELECT line FROM chat_requests WHERE thread = ?1"
                       " ORDER BY line DESC LIMIT 1 OFFSET ?2)",
                       {thread, std::int64_t{kRequestLimit - 1}});
}

// Deleting the chat_threads row also drops `next` and the read mark, so the thread starts over at
// id 1. An unknown thread matches no rows and is no error.
Written write_forget(Connection& conn, std::string_view thread) {
  for (const char* sql :
       {"DELETE FROM chat_lines WHERE thread = ?1", "DELETE FROM chat_requests WHERE thread = ?1",
        "DELETE FROM chat_cursors WHERE thread = ?1",
        "DELETE FROM chat_threads WHERE thread = ?1"}) {
    if (auto done = run_statement(conn, sql, {thread}); !done) return done;
  }
  return {};
}

// Stored integers are non-negative; one that is not is taken by its absolute value.
std::uint64_t unsigned_column(const Statement& st, int column) {
  // The negation is done on unsigned values because negating the smallest signed integer would
  // overflow. A stored -7 gives 7, and -2^63 gives 2^63.
  const std::int64_t value = st.column_int64(column);
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

std::optional<std::string> optional_text(const Statement& st, int column) {
  // NULL and empty text stay distinct: the first gives no value, the second an empty string. The
  // text is copied because SQLite's column memory lasts only until the next step.
  if (st.column_type(column) == SQLITE_NULL) return std::nullopt;
  return std::string(st.column_text(column));
}

// Steps `sql` (no parameters) and hands each row to `row`.
template <class Row>
Written each_row(Connection& conn, std::string_view sql, Row&& row) {
  // `row` is called while the statement stands on that row, so it has to copy what it wants to
  // keep. It cannot stop the walk; only the end of the rows or a failed step does.
  auto st = conn.prepare(sql);
  if (!st) return std::unexpected(st.error());
  for (;;) {
    auto step = st->step();
    if (!step) return std::unexpected(step.error());
    if (!*step) return {};
    row(*st);
  }
}

}  // namespace

std::expected<void, korvo_db::Error> write_entry(Connection& conn, std::string_view thread,
                                                 const Entry& entry) {
  // Taken first because the insert below would create the very row that a forget removes.
  if (std::holds_alternative<Entry::Forget>(entry.op)) return write_forget(conn, thread);
  // Creates the row with the table's defaults when the thread is new and leaves an existing one
  // alone. The updates that follow depend on it, and a cursor alone thus makes a thread that
  // load_threads will find.
  if (auto done =
          run_statement(conn, "INSERT OR IGNORE INTO chat_threads (thread) VALUES (?1)", {thread});
      !done) {
    return done;
  }
  if (const auto* line = std::get_if<Entry::Line>(&entry.op))
    return write_line(conn, thread, *line);
  if (const auto* read = std::get_if<Entry::Read>(&entry.op)) {
    return run_statement(conn,
                         "UPDATE chat_threads SET read_through = MAX(read_through, ?2)"
                         " WHERE thread = ?1",
                         {thread, id_param(read->through)});
  }
  // The one alternative left. Another kind of change needs its own branch above, or std::get
  // throws here.
  const auto& cursor = std::get<Entry::Cursor>(entry.op);
  // One row per thread and daemon, replaced whole. Unlike the read mark, `through` may go down:
  // after s1 at 9, a cursor of s2 at 4 is stored as 4.
  return run_statement(conn,
                       "INSERT INTO chat_cursors (thread, daemon, session, through)"
                       " VALUES (?1, ?2, ?3, ?4)"
                       " ON CONFLICT (thread, daemon) DO UPDATE"
                       " SET session = excluded.session, through = excluded.through",
                       {thread, std::string_view(cursor.daemon), std::string_view(cursor.session),
                        id_param(cursor.through)});
}

std::expected<void, korvo_db::Error> write_threads(Connection& conn, const Threads& threads) {
  for (const auto& [key, thread] : threads) {
    // Each mark takes the larger side on its own. A stored row with next 3 and read mark 9, given
    // an import with 10 and 4, ends as 10 and 9.
    if (auto done = run_statement(
            conn,
            "INSERT INTO chat_threads (thread, next, read_through) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (thread) DO UPDATE SET next = MAX(next, excluded.next),"
            " read_through = MAX(read_through, excluded.read_through)",
            {std::string_view(key), id_param(thread.next), id_param(thread.read_through)});
        !done) {
      return done;
    }
    for (const auto& line : thread.lines) {
      if (auto done = insert_line(conn, key, line); !done) return done;
    }
    for (const auto& [line, request] : thread.requests) {
      // The opposite choice from the lines: a request id already stored for this line wins over
      // the imported one. The same holds for the cursors below.
      if (auto done = run_statement(
              conn,
              "INSERT OR IGNORE INTO chat_requests (thread, line, request) VALUES (?1, ?2, ?3)",
              {std::string_view(key), id_param(line), std::string_view(request)});
          !done) {
        return done;
      }
    }
    for (const auto& [daemon, cursor] : thread.cursors) {
      if (auto done = run_statement(conn,
                                    "INSERT OR IGNORE INTO chat_cursors"
                                    " (thread, daemon, session, through) VALUES (?1, ?2, ?3, ?4)",
                                    {std::string_view(key), std::string_view(daemon),
                                     std::string_view(cursor.session), id_param(cursor.through)});
          !done) {
        return done;
      }
    }
  }
  return {};
}

// Threads are read first because the other three queries only add to threads already in the map.
// An error in any of them returns the error alone, never a half-filled map.
std::expected<Threads, korvo_db::Error> load_threads(Connection& conn) {
  Threads threads;
  // Looks the thread up without creating it, which operator[] would do. This is what leaves out
  // rows whose thread has no chat_threads row.
  const auto known = [&](const Statement& st) -> Thread* {
    auto it = threads.find(st.column_text(0));
    return it == threads.end() ? nullptr : &it->second;
  };
  if (auto done = each_row(conn, "SELECT thread, next, read_through FROM chat_threads",
                           [&](const Statement& st) {
                             Thread& thread = threads[std::string(st.column_text(0))];
                             thread.next = unsigned_column(st, 1);
                             thread.read_through = unsigned_column(st, 2);
                           });
      !done) {
    return std::unexpected(done.error());
  }
  // The order by id matters: lines are appended as they come, so each thread's list runs from
  // oldest to newest.
  if (auto done = each_row(conn,
                           "SELECT thread, id, mine, text, at, who, agent, reply"
                           " FROM chat_lines ORDER BY thread, id",
                           [&](const Statement& st) {
                             Thread* thread = known(st);
                             if (!thread) return;
                             Line line;
                             line.id = unsigned_column(st, 1);
                             line.mine = st.column_int64(2) != 0;
                             line.text = std::string(st.column_text(3));
                             line.at = unsigned_column(st, 4);
                             line.who = optional_text(st, 5);
                             line.agent = optional_text(st, 6);
                             // The quote is optional twice over: NULL means there was none, and
                             // text that does not parse is dropped while the line itself is kept.
                             if (auto reply = optional_text(st, 7)) {
                               if (auto quote = read_text<Quote>(*reply, Source::Stored)) {
                                 line.reply = std::move(*quote);
                               }
                             }
                             thread->lines.push_back(std::move(line));
                           });
      !done) {
    return std::unexpected(done.error());
  }
  // Sorted by line so that the oldest request id comes first in the list. Cursors need no order,
  // being keyed by daemon.
  if (auto done = each_row(
          conn, "SELECT thread, line, request FROM chat_requests ORDER BY thread, line",
          [&](const Statement& st) {
            if (Thread* thread = known(st)) {
              thread->requests.emplace_back(unsigned_column(st, 1), std::string(st.column_text(2)));
            }
          });
      !done) {
    return std::unexpected(done.error());
  }
  if (auto done = each_row(conn, "SELECT thread, daemon, session, through FROM chat_cursors",
                           [&](const Statement& st) {
                             if (Thread* thread = known(st)) {
                               thread->cursors[std::string(st.column_text(1))] =
                                   Cursor{std::string(st.column_text(2)), unsigned_column(st, 3)};
                             }
                           });
      !done) {
    return std::unexpected(done.error());
  }
  return threads;
}

}  // namespace korvo_client::tolka::chat
