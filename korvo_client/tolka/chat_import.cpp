// korvo_client/tolka/chat_import.cpp — the one-time import of the legacy chat journal.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/tolka/chat_db.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::tolka::chat {
namespace {

// The whole journal, or why it could not be read.
std::expected<std::string, IoError> read_journal(const std::filesystem::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  std::string text;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    if (n == 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// The journal's records applied in order; a line that does not read is skipped.
Threads replay_journal(std::string_view text) {
  Threads threads;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (auto record = read_record(piece)) apply(threads, record->thread, record->entry);
  }
  return threads;
}

}  // namespace

void import_journal(korvo_db::Db& db, const std::filesystem::path& tolka_dir) {
  const std::filesystem::path journal = tolka_dir / kJournalFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(journal, ec) || db.imported(kImportTag)) return;

  const auto warn = [&](const std::string& error) {
    log::warn(kLogTarget, "could not import " + journal.string() + ": " + error);
  };
  // A journal that cannot be read now may be readable at the next start: it is neither marked
  // imported nor set aside, so its history is not lost.
  auto text = read_journal(journal);
  if (!text) return warn(text.error().message());
  const Threads threads = replay_journal(*text);
  // The import checks the tag again inside its transaction: another process may have imported
  // the journal since the check above, and then this one writes nothing.
  auto imported = db.import(kImportTag, [&](korvo_db::sqlite::Transaction& tx) {
    return write_threads(tx.connection(), threads);
  });
  if (!imported) return warn(imported.error().message());
  private_files::retire(journal);
}

}  // namespace korvo_client::tolka::chat
