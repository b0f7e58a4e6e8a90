// korvo_index/stats.cpp — the usage statistics queries: SQLite groups the buckets by key and
// model, and this file prices each (key, model) row once and merges the rows into the page's
// figures. Buckets with a recorded cost keep it; the rest are priced with today's table.
#include "korvo_index/stats.h"

#include <algorithm>
#include <limits>
#include <map>

#include "korvo_index/internal/index_state.h"
#include "korvo_index/internal/text.h"
#include "korvo_index/pricing.h"
#include "korvo_index/store.h"

namespace korvo_index::stats {
namespace {

using korvo_db::error::Sqlite;
using korvo_db::sqlite::Connection;
using korvo_db::sqlite::Statement;

constexpr std::string_view kPlainSource = "usage u";
// An inner join: usage whose machine and path have no session row drops out here but still counts
// in the plain source, so joined breakdowns can add up to less than the overview.
constexpr std::string_view kJoinedSource =
    "usage u JOIN sessions s ON s.machine = u.machine AND s.path = u.path";

// Adds without wrapping round: a sum past the maximum stays at the maximum. The test subtracts
// first because a + b could itself overflow; with a two below the maximum and b = 5, 5 > 2 gives
// the maximum.
std::uint64_t add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// One (key, model) row of the grouped usage statement, priced.
struct Row {
  std::string key;
  std::uint64_t input = 0, output = 0, cache_read = 0, cache_write = 0, turns = 0;
  std::uint64_t cost_micros = 0;
  // Tokens without a recorded cost whose model has no price. They are missing from cost_micros, so
  // a figure above zero means the cost is incomplete.
  std::uint64_t unpriced_tokens = 0;
};

// How one breakdown is queried: the SQL expression to group by, whether that expression needs the
// sessions table, and how many groups to keep, where no limit keeps them all.
struct Spec {
  std::string_view key;
  bool join = false;
  std::optional<std::size_t> limit;
};

Spec spec_of(Breakdown b) {
  switch (b) {
    case Breakdown::Agent:
      return {"s.agent", true, std::nullopt};
    case Breakdown::Model:
      return {"u.model", false, 6};
    case Breakdown::Project:
      // The machine is part of the key so that the same directory on two machines stays two
      // projects. grouped_usage splits the key again at the tab.
      return {"u.machine || char(9) || COALESCE(s.cwd, '')", true, 6};
    case Breakdown::Machine:
      return {"u.machine", false, std::nullopt};
  }
  return {"u.machine", false, std::nullopt};
}

// Binds the machine before the hour, the order in which where_clause numbers them. The two
// functions must change together, or values land on the wrong parameters.
std::expected<Statement, Sqlite> prepare_filtered(Connection& conn, const std::string& sql,
                                                  const WhereClause& where) {
  auto st = conn.prepare(sql);
  if (!st) return std::unexpected(st.error());
  internal::Binder binder(*st);
  if (where.machine) binder.text(*where.machine);
  if (where.since_hour) binder.int64(*where.since_hour);
  if (auto bound = binder.done(); !bound) return std::unexpected(bound.error());
  return st;
}

// Returns a row per key and model, because the price depends on the model. A key used with several
// models therefore comes back several times, and callers must merge those rows. The key is pasted
// into the SQL as it stands, so it must be a fixed expression and not outside text.
std::expected<std::vector<Row>, Sqlite> usage_rows(Connection& conn, std::string_view key,
                                                   bool join, const UsageFilter& filter) {
  WhereClause where = where_clause(filter);
  std::string k(key);
  // Columns 2 to 6 sum all buckets, 7 sums only recorded costs, and 8 to 11 sum only tokens
  // without one. With a recorded bucket of 100 input tokens costing 500 and an unrecorded one of
  // 40, input is 140 but only 40 are priced, on top of the 500.
  std::string sql = "SELECT " + k +
                    ", u.model, COALESCE(SUM(u.input), 0), COALESCE(SUM(u.output), 0),"
                    " COALESCE(SUM(u.cache_read), 0), COALESCE(SUM(u.cache_write), 0),"
                    " COALESCE(SUM(u.turns), 0),"
                    " COALESCE(SUM(CASE WHEN u.recorded > 0 THEN u.cost_micros ELSE 0 END), 0),"
                    " COALESCE(SUM(CASE WHEN u.recorded = 0 THEN u.input ELSE 0 END), 0),"
                    " COALESCE(SUM(CASE WHEN u.recorded = 0 THEN u.output ELSE 0 END), 0),"
                    " COALESCE(SUM(CASE WHEN u.recorded = 0 THEN u.cache_read ELSE 0 END), 0),"
                    " COALESCE(SUM(CASE WHEN u.recorded = 0 THEN u.cache_write ELSE 0 END), 0)"
                    " FROM " +
                    std::string(join ? kJoinedSource : kPlainSource) + where.sql + " GROUP BY " +
                    k + ", u.model";
  auto st = prepare_filtered(conn, sql, where);
  if (!st) return std::unexpected(st.error());
  std::vector<Row> rows;
  for (;;) {
    auto more = st->step();
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
    auto n = [&](int c) { return internal::magnitude(st->column_int64(c)); };
    Row r;
    r.key = std::string(st->column_text(0));
    r.input = n(2);
    r.output = n(3);
    r.cache_read = n(4);
    r.cache_write = n(5);
    r.turns = n(6);
    std::uint64_t recorded_cost = n(7);
    std::uint64_t in = n(8), out = n(9), cr = n(10), cw = n(11);
    // The price is looked up once per (key, model) row, not per bucket.
    if (auto prices = pricing::lookup(st->column_text(1))) {
      r.cost_micros = add(recorded_cost, pricing::cost_micros(*prices, in, out, cr, cw));
    } else {
      r.cost_micros = recorded_cost;
      r.unpriced_tokens = add(add(in, out), add(cr, cw));
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::expected<std::map<std::string, std::uint64_t>, Sqlite> session_counts(
    Connection& conn, std::string_view key, bool join, const UsageFilter& filter) {
  WhereClause where = where_clause(filter);
  std::string k(key);
  // Counted apart from usage_rows, whose rows are split by model: a session that used two models
  // would be counted twice if those rows were added up. The tab keeps machine and path apart, so
  // "ab" with "c" differs from "a" with "bc".
  std::string sql = "SELECT " + k + ", COUNT(DISTINCT u.machine || char(9) || u.path) FROM " +
                    std::string(join ? kJoinedSource : kPlainSource) + where.sql + " GROUP BY " + k;
  auto st = prepare_filtered(conn, sql, where);
  if (!st) return std::unexpected(st.error());
  std::map<std::string, std::uint64_t> counts;
  for (;;) {
    auto more = st->step();
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
    counts[std::string(st->column_text(0))] = internal::magnitude(st->column_int64(1));
  }
  return counts;
}

std::uint64_t tokens_of(const Row& r) {
  return add(add(r.input, r.output), add(r.cache_read, r.cache_write));
}

std::unexpected<Error> db_error(Sqlite e) { return std::unexpected(Error(std::move(e))); }

}  // namespace

std::uint64_t UsageGroup::tokens() const {
  return add(add(input, output), add(cache_read, cache_write));
}

// Numbers only the conditions that are present: both filters give " WHERE u.machine = ?1 AND
// u.hour >= ?2", the hour alone takes ?1, and no filter leaves the SQL empty. The starting hour is
// included.
WhereClause where_clause(const UsageFilter& filter) {
  WhereClause out;
  std::vector<std::string> conditions;
  int n = 0;
  if (filter.machine) {
    out.machine = filter.machine;
    conditions.push_back("u.machine = ?" + std::to_string(++n));
  }
  if (filter.since_hour) {
    out.since_hour = filter.since_hour;
    conditions.push_back("u.hour >= ?" + std::to_string(++n));
  }
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    out.sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  }
  return out;
}

// Most tokens first, with ties settled by label so that the order does not change between calls.
void sort_groups(std::vector<UsageGroup>& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const UsageGroup& a, const UsageGroup& b) {
    if (a.tokens() != b.tokens()) return a.tokens() > b.tokens();
    return a.label < b.label;  // std::string compares bytes as unsigned
  });
}

}  // namespace korvo_index::stats

namespace korvo_index::store {

using stats::Breakdown;
using stats::HourUsage;
using stats::UsageFilter;
using stats::UsageGroup;
using stats::UsageOverview;

std::expected<std::vector<HourUsage>, Error> Index::hourly(const UsageFilter& filter) {
  auto rows = stats::usage_rows(state_->conn, "CAST(u.hour AS TEXT)", false, filter);
  if (!rows) return stats::db_error(rows.error());
  // Merges the models of an hour and sorts by number; as text, "100" would come before "99". Hours
  // without usage are not filled in.
  std::map<std::int64_t, HourUsage> hours;
  for (const auto& r : *rows) {
    auto hour = internal::parse_signed(r.key);
    if (!hour) continue;
    HourUsage& h = hours[*hour];
    h.hour = *hour;
    h.tokens = stats::add(h.tokens, stats::tokens_of(r));
    h.turns = stats::add(h.turns, r.turns);
    h.cost_micros = stats::add(h.cost_micros, r.cost_micros);
    h.unpriced_tokens = stats::add(h.unpriced_tokens, r.unpriced_tokens);
  }
  std::vector<HourUsage> out;
  out.reserve(hours.size());
  for (auto& [hour, h] : hours) out.push_back(h);
  return out;
}

std::expected<UsageOverview, Error> Index::overview(const UsageFilter& filter) {
  // A constant key puts all usage under one key, leaving one row per model to add up. Without
  // matching usage GROUP BY yields no row and nothing is added.
  auto rows = stats::usage_rows(state_->conn, "''", false, filter);
  if (!rows) return stats::db_error(rows.error());
  UsageOverview o;
  for (const auto& r : *rows) {
    o.input = stats::add(o.input, r.input);
    o.output = stats::add(o.output, r.output);
    o.cache_read = stats::add(o.cache_read, r.cache_read);
    o.cache_write = stats::add(o.cache_write, r.cache_write);
    o.turns = stats::add(o.turns, r.turns);
    o.cost_micros = stats::add(o.cost_micros, r.cost_micros);
    o.unpriced_tokens = stats::add(o.unpriced_tokens, r.unpriced_tokens);
  }
  auto counts = stats::session_counts(state_->conn, "''", false, filter);
  if (!counts) return stats::db_error(counts.error());
  for (const auto& [key, n] : *counts) o.sessions = stats::add(o.sessions, n);
  return o;
}

std::expected<std::vector<UsageGroup>, Error> Index::grouped_usage(Breakdown breakdown,
                                                                   const UsageFilter& filter) {
  stats::Spec spec = stats::spec_of(breakdown);
  auto rows = stats::usage_rows(state_->conn, spec.key, spec.join, filter);
  if (!rows) return stats::db_error(rows.error());
  std::map<std::string, UsageGroup> by_key;
  for (const auto& r : *rows) {
    auto [it, fresh] = by_key.try_emplace(r.key);
    UsageGroup& g = it->second;
    if (fresh) g.label = r.key;
    g.input = stats::add(g.input, r.input);
    g.output = stats::add(g.output, r.output);
    g.cache_read = stats::add(g.cache_read, r.cache_read);
    g.cache_write = stats::add(g.cache_write, r.cache_write);
    g.turns = stats::add(g.turns, r.turns);
    g.cost_micros = stats::add(g.cost_micros, r.cost_micros);
    g.unpriced_tokens = stats::add(g.unpriced_tokens, r.unpriced_tokens);
  }
  // Must use the same key, join and filter as the usage query, since the counts are matched to the
  // groups by key text.
  auto counts = stats::session_counts(state_->conn, spec.key, spec.join, filter);
  if (!counts) return stats::db_error(counts.error());
  std::vector<UsageGroup> groups;
  groups.reserve(by_key.size());
  for (auto& [key, g] : by_key) {
    auto c = counts->find(key);
    g.sessions = c == counts->end() ? 0 : c->second;
    groups.push_back(std::move(g));
  }
  stats::sort_groups(groups);
  // Cut only after sorting, so the largest groups remain. The rest are dropped, not gathered into
  // a group of their own.
  if (spec.limit && groups.size() > *spec.limit) groups.resize(*spec.limit);

  if (breakdown == Breakdown::Agent) {
    std::erase_if(groups,
                  [](const UsageGroup& g) { return g.label != "claude" && g.label != "pi"; });
  } else if (breakdown == Breakdown::Project) {
    for (auto& g : groups) {
      // Split only now, because the count lookup and the sort work on the whole key. "local", a
      // tab and "/work/app" become machine "local" and label "/work/app"; a session without a
      // directory gets an empty label.
      auto tab = g.label.find('\t');
      if (tab == std::string::npos) continue;
      g.machine = g.label.substr(0, tab);
      g.label.erase(0, tab + 1);
    }
  }
  return groups;
}

}  // namespace korvo_index::store
