// korvo_client/tolka/chat_db.h — the chat store's side of korvo.db: the statements that write one
// change to the four chat tables, the one-time import of the legacy journal, and the load of the
// tables at open. The writers and the load run on a connection the caller holds (inside
// Db::conn or a transaction of it) and lock nothing themselves.
//   auto held = db.conn();
//   auto threads = chat::load_threads(held.connection());
#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "korvo_client/tolka/chat.h"
#include "korvo_db/db.h"

namespace korvo_client::tolka::chat {

// The journal's name in the chat's folder, and the import tag that records it was read.
inline constexpr std::string_view kJournalFile = "chats.jsonl";
inline constexpr std::string_view kImportTag = "chats";

// The statements of one change, in order; the first that fails ends them. The caller wraps them
// in one transaction.
std::expected<void, korvo_db::Error> write_entry(korvo_db::sqlite::Connection& conn,
                                                 std::string_view thread, const Entry& entry);

// Writes imported threads beside what the tables hold: a thread row that exists keeps the larger
// `next` and read mark, so that later lines never take the ids of imported ones; lines replace
// rows of their id; request ids and cursors already stored stay.
std::expected<void, korvo_db::Error> write_threads(korvo_db::sqlite::Connection& conn,
                                                   const Threads& threads);

// Every thread of the tables with its lines, request ids and cursors; rows of a thread without a
// `chat_threads` row are skipped, and a stored quote that does not read leaves its line without
// one. Integers are read as unsigned (a negative value as its absolute value). Nothing is trimmed.
std::expected<Threads, korvo_db::Error> load_threads(korvo_db::sqlite::Connection& conn);

// Imports "chats.jsonl" of `tolka_dir` once per database, when it is a regular file and the tag
// is not yet recorded: its records are applied in file order (lines that do not read, blank
// and invalid UTF-8 ones included, are skipped) and written with write_threads under the tag
// "chats" in one transaction; then the file is set aside as "chats.jsonl.migrated". A journal
// that cannot be read or written logs "could not import <path>: <error>" and is kept, untagged,
// for the next start.
void import_journal(korvo_db::Db& db, const std::filesystem::path& tolka_dir);

}  // namespace korvo_client::tolka::chat
