/*
 * Writes numbered steps into a settings folder until the process dies, then decides from what the
 * stores hold whether a kill could have left them so. Both sides rest on record and rows_body
 * giving the same output for the same step: write_step stores it, and read_steps finds a number in
 * each store, rebuilds the text and compares. In write mode run loops over write_step; in check
 * mode it hands the results of read_said and read_steps to judge. The save comes before the rows
 * transaction in write_step, and judge depends on that order.
 */
#include "tools/save_stress/save_stress.h"

#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>

#include "korvo/ui_state.h"

namespace save_stress {
namespace {

namespace fs = std::filesystem;
using korvo::settings::Settings;

constexpr std::string_view kFeedPrefix = "https://feed.invalid/step/";
constexpr std::string_view kSessionPrefix = "s";
constexpr std::string_view kRowsPrefix = R"({"step":)";
// Two documents in one transaction: a torn transaction shows as two different steps.
constexpr std::string_view kRowNames[] = {"save_stress.first", "save_stress.second"};

// Routes spdlog's default logger into a string while it lives: a start that finds whole files
// warns about nothing.
class LogCapture {
 public:
  // Keeps a share of the logger that was the default, so the destructor can put it back on each
  // way out of the scope, early returns included.
  LogCapture() : previous_(spdlog::default_logger()) {
    auto logger = std::make_shared<spdlog::logger>(
        "korvo-save-stress", std::make_shared<spdlog::sinks::ostream_sink_st>(text_));
    // Lines below warn are dropped, so an empty text() means that the code under capture logged no
    // warning or error through the default logger.
    logger->set_level(spdlog::level::warn);
    // Without a time or logger name, a captured line starts with its level, as in "warning
    // korvo::settings: ...", which the tests match by prefix.
    logger->set_pattern("%l %v");
    spdlog::set_default_logger(std::move(logger));
  }
  // The sink refers to this object's text_, and a copy's destructor would set the default logger a
  // second time.
  LogCapture(const LogCapture&) = delete;
  // Runs before text_ is destroyed, so the default logger no longer writes to the stream by then.
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  std::string text() const { return text_.str(); }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream text_;
};

// Takes the whole text or nothing: "12" gives 12, while "", "-1", "12x" and a value past 64 bits
// give nullopt. from_chars stops at the first character that is not a digit, hence the test of
// end. Leading zeros pass, so "05" is 5.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// The step named by `text` = prefix + number.
std::optional<std::uint64_t> step_in(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return number(text.substr(prefix.size()));
}

// The pad changes the document's size from step to step, so rows cross page boundaries.
std::string rows_body(std::uint64_t k) {
  // kRowsPrefix goes in as an argument because its opening brace would be read as a field in the
  // format string. Step 5 gives {"step":5,"pad":"..."} with 655 x's; step 46 gives 6026 % 6000 =
  // 26.
  return fmt::format(R"({}{},"pad":"{}"}})", kRowsPrefix, k, std::string(k * 131 % 6000, 'x'));
}

// Binary mode keeps the bytes as stored for the comparison in read_steps. A file that cannot be
// opened reads as empty, which read_said takes as a writer that said nothing.
std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing document leaves its entry empty, and both missing counts as step 0. One missing beside
// one at step 5 is unequal and is reported as steps 0 and 5.
std::expected<std::uint64_t, std::string> read_rows(korvo_db::sqlite::Connection& conn) {
  std::optional<std::uint64_t> steps[std::size(kRowNames)];
  for (std::size_t i = 0; i < std::size(kRowNames); ++i) {
    auto body = korvo_db::get_text(conn, kRowNames[i]);
    if (!body) return std::unexpected("korvo.db could not be read: " + body.error().message());
    if (!*body) continue;
    // Everything before the first comma is {"step":5, which step_in turns into 5. The number alone
    // proves little, so the whole body is then rebuilt and compared, which catches a damaged pad.
    auto step = step_in(std::string_view(**body).substr(0, (*body)->find(',')), kRowsPrefix);
    if (!step || **body != rows_body(*step)) {
      return std::unexpected(
          fmt::format("the document {} is not the text of any step", kRowNames[i]));
    }
    steps[i] = step;
  }
  if (steps[0] != steps[1]) {
    return std::unexpected(fmt::format("one transaction left the documents at steps {} and {}",
                                       steps[0].value_or(0), steps[1].value_or(0)));
  }
  return steps[0].value_or(0);
}

// The count is only reported by check and never fails it. A folder that cannot be opened gives an
// end iterator, hence 0.
std::size_t temporary_files(const fs::path& dir) {
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') && name.ends_with(".tmp")) ++n;
  }
  return n;
}

int write_forever(const fs::path& dir, std::ostream& out, std::ostream& err) {
  // The out stream carries the lines that read_said parses, and it refuses any other line, so log
  // output goes to stderr.
  spdlog::set_default_logger(std::make_shared<spdlog::logger>(
      "korvo-save-stress", std::make_shared<spdlog::sinks::stderr_sink_st>()));
  // A folder that is already at fault stops the writer before its first "writing" line.
  auto start = read_steps(dir);
  if (!start) {
    err << "fail " << start.error() << '\n';
    return 1;
  }
  korvo_db::Db db = korvo_db::Db::at(dir);
  // Starts past the highest store: 7, 6 and 6 give 8. A number that some store already held could
  // not show whether the new write reached it.
  for (std::uint64_t k = std::max({start->document, start->file, start->rows}) + 1;; ++k) {
    // std::endl flushes, so the announcement is out before the step touches a store. Buffered, it
    // could be lost in a kill, and judge would see stores that moved with nothing said.
    out << "writing " << k << std::endl;
    if (auto wrote = write_step(dir, db, k); !wrote) {
      err << "fail " << wrote.error() << '\n';
      return 1;
    }
    out << "wrote " << k << std::endl;
  }
}

int check(const fs::path& dir, const fs::path& said_file, const Steps& before, std::ostream& out) {
  auto said = read_said(read_whole(said_file));
  if (!said) {
    out << "fail " << said.error() << '\n';
    return 1;
  }
  auto found = read_steps(dir);
  if (!found) {
    out << "fail " << found.error() << '\n';
    return 1;
  }
  auto moment = judge(before, *said, *found);
  if (!moment) {
    out << "fail " << moment.error() << '\n';
    return 1;
  }
  // The temporary files are counted after read_steps, so the figure is what remains once the load
  // has run.
  out << fmt::format("ok {} {} {} {} {}\n", found->document, found->file, found->rows,
                     temporary_files(dir), *moment);
  return 0;
}

}  // namespace

// Must stay a pure function of its arguments, since read_steps calls it again to rebuild what was
// saved. Step 5 in both halves gives font size 15, machine-5-0 to machine-5-4, a visible sidebar
// of width 205 and five pinned workspaces. The lists are empty at multiples of 97 and 13.
Settings record(std::uint64_t plain, std::uint64_t ui) {
  Settings s;
  if (plain > 0) {
    s.ui_font_size = 10.0f + static_cast<float>(plain % 7);
    s.update_feed_url = fmt::format("{}{}", kFeedPrefix, plain);
    for (std::uint64_t i = 0; i < plain % 97; ++i) {
      s.index_machines.push_back(fmt::format("machine-{}-{}", plain, i));
    }
  }
  if (ui > 0) {
    s.last_session = fmt::format("{}{}", kSessionPrefix, ui);
    s.right_sidebar_visible = ui % 2 == 1;
    s.right_sidebar_width = 200.0f + static_cast<float>(ui % 300);
    for (std::uint64_t i = 0; i < ui % 13; ++i) {
      s.pinned_workspaces.push_back(
          {*s.last_session, "local", fmt::format("/work/{}/{}", ui, i), ""});
    }
  }
  return s;
}

std::expected<Said, std::string> read_said(std::string_view output) {
  Said said;
  while (!output.empty()) {
    const auto end = output.find('\n');
    const std::string_view line = output.substr(0, end);
    // A last line without a newline is taken whole, and the emptied view ends the loop. A blank
    // line matches neither form and is refused.
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (auto k = step_in(line, "writing ")) {
      said.writing = k;
    } else if (auto k = step_in(line, "wrote ")) {
      said.wrote = k;
    } else {
      return std::unexpected(fmt::format("the writer said \"{}\"", line));
    }
  }
  return said;
}

std::expected<std::string, std::string> judge(const Steps& before, const Said& said,
                                              const Steps& found) {
  auto steps = [](const Steps& s) {
    return fmt::format("document {}, settings.json {}, rows {}", s.document, s.file, s.rows);
  };
  // With no step announced, only stores identical to before are accepted, and a "wrote" line on
  // its own is refused.
  if (!said.writing) {
    if (said.wrote || found != before) {
      return std::unexpected("nothing was being written, yet the stores went from " +
                             steps(before) + " to " + steps(found));
    }
    return "starting";
  }
  const std::uint64_t k = *said.writing;
  // An empty wrote is unequal to any number, so a first step still under way falls through to the
  // checks below.
  if (said.wrote == k) {
    if (found != Steps{k, k, k}) {
      return std::unexpected(
          fmt::format("step {} was written, yet the stores hold {}", k, steps(found)));
    }
    return "between-steps";
  }
  // Step k was under way: each store holds what it held before k, or k.
  const std::uint64_t first = std::max({before.document, before.file, before.rows}) + 1;
  // After "wrote 11" only "writing 12" may follow. With no "wrote" line the step must be the
  // writer's first, which is 8 when before is 7, 6, 6.
  if (said.wrote ? *said.wrote + 1 != k : k != first) {
    return std::unexpected(fmt::format("the writer said \"writing {}\" out of turn", k));
  }
  // Once this writer has finished a step, all three stores held k - 1, whatever they held before
  // it started.
  const Steps old = said.wrote ? Steps{k - 1, k - 1, k - 1} : before;
  const bool document = found.document == k;
  const bool file = found.file == k;
  const bool rows = found.rows == k;
  const bool each_old_or_new = (document || found.document == old.document) &&
                               (file || found.file == old.file) && (rows || found.rows == old.rows);
  // Old or new is not enough, because the writes form a chain: the file at k needs the document at
  // k, and the rows at k need the file at k. During step 12, stores at 12, 11, 12 are refused for
  // that reason.
  if (!each_old_or_new || (file && !document) || (rows && !file)) {
    return std::unexpected(fmt::format("killed during step {} after {}, the stores hold {}", k,
                                       steps(old), steps(found)));
  }
  // Tested from the last write backwards, since past the chain check the rows at k imply the other
  // two.
  if (rows) return "after-rows";
  if (file) return "document-and-file";
  if (document) return "document-only";
  return "before-document";
}

std::expected<Steps, std::string> read_steps(const fs::path& dir) {
  Settings loaded;
  {
    // The inner scope limits the capture to Settings::load and restores the logger before the rest
    // runs.
    LogCapture log;
    loaded = Settings::load(dir);
    if (std::string text = log.text(); !text.empty()) {
      // Keeps the reason on one line, as check prints it after "fail".
      std::replace(text.begin(), text.end(), '\n', ' ');
      return std::unexpected("the start logged: " + text);
    }
  }
  std::error_code ec;
  if (fs::exists(dir / "settings.json.bad", ec)) {
    return std::unexpected("a copy settings.json.bad was made");
  }

  Steps found;
  // A missing settings.json is no fault and leaves the step at 0.
  if (const fs::path file = dir / "settings.json"; fs::exists(file, ec)) {
    const std::string text = read_whole(file);
    auto parsed = korvo::settings::parse_settings(text);
    if (!parsed) {
      return std::unexpected(
          "settings.json is not acceptable, so the next save keeps it as "
          "settings.json.bad: " +
          parsed.error());
    }
    auto step = step_in(parsed->update_feed_url.value_or(""), kFeedPrefix);
    if (!step) return std::unexpected("settings.json holds no step");
    // Byte for byte: a torn file that still parses is caught here.
    if (text != korvo::settings::settings_json_text(record(*step, *step), true)) {
      return std::unexpected(fmt::format("settings.json is not the text of step {}", *step));
    }
    found.file = *step;
  }
  if (loaded.last_session) {
    auto step = step_in(*loaded.last_session, kSessionPrefix);
    if (!step) return std::unexpected("the window state holds no step");
    found.document = *step;
  }
  // Compares every field that Settings equality covers, not just the two that carry a number. The
  // halves may be at different steps: a kill between their writes can leave record(3, 4).
  if (loaded != record(found.file, found.document)) {
    return std::unexpected(
        fmt::format("the start did not read step {}'s settings joined with step {}'s window state",
                    found.file, found.document));
  }

  korvo_db::Db db = korvo_db::Db::at(dir);
  if (!db.on_disk()) return std::unexpected(db.fallback_reason().value_or("korvo.db in memory"));
  auto held = db.conn();
  auto bad = korvo_db::get_text(held.connection(), "ui_state.bad");
  if (!bad) return std::unexpected("korvo.db could not be read: " + bad.error().message());
  if (*bad) return std::unexpected("a document ui_state.bad was made");
  auto document = korvo_db::get_text(held.connection(), "ui_state");
  const std::string expected =
      korvo::settings::write_ui_state(korvo::settings::UiState::from_settings(loaded));
  // An absent document fails as well, because an empty optional is unequal to any string.
  if (!document || *document != expected) {
    return std::unexpected(
        fmt::format("the ui_state document is not the text of step {}", found.document));
  }
  auto rows = read_rows(held.connection());
  if (!rows) return std::unexpected(rows.error());
  found.rows = *rows;
  return found;
}

std::expected<void, std::string> write_step(const fs::path& dir, korvo_db::Db& db,
                                            std::uint64_t k) {
  Settings::save(record(k, k), dir);
  auto held = db.conn();
  using korvo_db::sqlite::Transaction;
  // An immediate transaction takes SQLite's write lock at the start, so a busy database shows up
  // here and not at the first put.
  auto tx = Transaction::begin(held.connection(), Transaction::Kind::Immediate);
  if (!tx) return std::unexpected(tx.error().text);
  // Both names get the same body, which lets read_rows tell a torn transaction by unequal steps.
  const std::string body = rows_body(k);
  for (auto name : kRowNames) {
    if (auto put = korvo_db::put_text(held.connection(), name, body); !put) {
      return std::unexpected(put.error().message());
    }
  }
  if (auto committed = tx->commit(); !committed) return std::unexpected(committed.error().text);
  return {};
}

int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "write") return write_forever(args[1], out, err);
  if (args.size() == 6 && args[0] == "check") {
    auto document = number(args[3]);
    auto file = number(args[4]);
    auto rows = number(args[5]);
    // Braces fill Steps in field order: document, file, rows. An argument that is not a number
    // falls through to the usage text and status 2.
    if (document && file && rows) return check(args[1], args[2], {*document, *file, *rows}, out);
  }
  err << "usage: korvo-save-stress write DIR | check DIR SAID DOC FILE ROWS\n";
  return 2;
}

}  // namespace save_stress
