// korvo_index/search.cpp — the reads that find sessions for people: the word search over titled
// sessions (every typed character matched literally) and the lookup of an agent's session.
#include "korvo_client/unicode.h"
#include "korvo_index/internal/index_state.h"
#include "korvo_index/store.h"

namespace korvo_index::store {
namespace {

using error::db_error;

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    // Unicode's White_Space separates words (U+0009–U+000D, U+0020, U+0085, U+00A0, U+1680,
    // U+2000–U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
    auto [c, len] = korvo_client::unicode::decode_at(text, i);
    if (korvo_client::unicode::is_white_space(c)) {
      if (start != std::string_view::npos) words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += len;
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

}  // namespace

std::string like_pattern(std::string_view word) {
  std::string pattern = "%";
  for (char c : word) {
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  pattern.push_back('%');
  return pattern;
}

SearchStatement search_statement(std::string_view text, const SearchFilter& filter,
                                 std::uint64_t limit) {
  SearchStatement out;
  out.sql =
      "SELECT machine, path, agent, session_id, cwd, title, branch, started, updated, size"
      " FROM sessions WHERE title <> ''";
  if (filter.machine) {
    out.params.push_back(*filter.machine);
    out.sql += " AND machine = ?" + std::to_string(out.params.size());
  }
  if (filter.agent) {
    out.params.emplace_back(model::agent_text(*filter.agent));
    out.sql += " AND agent = ?" + std::to_string(out.params.size());
  }
  for (std::string_view word : words_of(text)) {
    out.params.push_back(like_pattern(word));
    std::string n = "?" + std::to_string(out.params.size());
    out.sql += " AND (";
    const char* columns[] = {"title", "cwd", "branch", "agent", "session_id"};
    for (std::size_t i = 0; i < std::size(columns); ++i) {
      if (i > 0) out.sql += " OR ";
      out.sql += std::string(columns[i]) + " LIKE " + n + " ESCAPE '\\'";
    }
    out.sql += ")";
  }
  out.sql += " ORDER BY updated DESC LIMIT " + std::to_string(limit);
  return out;
}

std::expected<std::vector<IndexedSession>, Error> Index::search(std::string_view text,
                                                                const SearchFilter& filter,
                                                                std::uint64_t limit) {
  // SQLite reads LIMIT as a signed number; a limit past that range means no limit at all.
  constexpr auto kMaxLimit = static_cast<std::uint64_t>(INT64_MAX);
  SearchStatement statement = search_statement(text, filter, limit > kMaxLimit ? kMaxLimit : limit);
  // Not from the cache: each text of words gives a statement of its own.
  auto st = state_->conn.prepare(statement.sql);
  if (!st) return db_error(st.error());
  internal::Binder binder(*st);
  for (const auto& p : statement.params) binder.text(p);
  if (auto bound = binder.done(); !bound) return db_error(bound.error());
  std::vector<IndexedSession> found;
  for (;;) {
    auto row = st->step();
    if (!row) return db_error(row.error());
    if (!*row) break;
    // Columns: machine, path, agent, session_id, cwd, title, branch, started, updated, size.
    auto agent = model::agent_from_text(st->column_text(2));
    if (!agent) continue;
    IndexedSession s;
    s.machine = std::string(st->column_text(0));
    s.path = std::string(st->column_text(1));
    s.agent = *agent;
    s.session_id = std::string(st->column_text(3));
    s.cwd = std::string(st->column_text(4));
    s.title = std::string(st->column_text(5));
    s.branch = std::string(st->column_text(6));
    s.started = st->column_int64(7);
    s.updated = st->column_int64(8);
    s.size = internal::magnitude(st->column_int64(9));
    found.push_back(std::move(s));
  }
  return found;
}

std::expected<std::optional<IndexedSession>, Error> Index::session_for(
    std::string_view machine, Agent agent, const std::optional<std::string>& session_id,
    std::string_view cwd) {
  State& s = *state_;
  auto st =
      s.cache.get(s.conn,
                  "SELECT machine, path, session_id, cwd, title, branch, started, updated, size"
                  " FROM sessions WHERE machine = ?1 AND agent = ?2 AND title <> ''"
                  " AND ((?3 <> '' AND session_id = ?3) OR cwd = ?4)"
                  " ORDER BY (?3 <> '' AND session_id = ?3) DESC, updated DESC LIMIT 1");
  if (!st) return db_error(st.error());
  internal::Binder binder(**st);
  binder.text(machine).text(model::agent_text(agent)).text(session_id.value_or("")).text(cwd);
  if (auto bound = binder.done(); !bound) return db_error(bound.error());
  auto row = (*st)->step();
  if (!row) return db_error(row.error());
  std::optional<IndexedSession> found;
  if (*row) found = internal::read_session_columns(**st, 0, agent);
  (*st)->reset();  // release the read so the cached statement holds no snapshot open
  return found;
}

}  // namespace korvo_index::store
