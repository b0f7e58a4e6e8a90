// korvo/gui/md_notes/note_store.h — every note of the client, kept in korvo.db's md_notes table
// with the next id in the document "md_notes_next_id". The first open of a directory reads in
// the older md-notes.json once. One store per configuration directory serves every window of
// the process (UI thread only), so two windows never drop each other's notes or hand out one id
// twice.
//   auto store = md_notes::shared_store(korvo_config_dir());
//   store->notes.push_back(note);
//   if (auto saved = store->save(); !saved) toast("Could not save notes: " + saved.error());
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/md_notes/excerpt_note.h"
#include "korvo_db/db.h"

namespace korvo::gui::md_notes {

inline constexpr std::string_view kNextIdDocument = "md_notes_next_id";
inline constexpr std::string_view kImportTag = "md_notes";
inline constexpr std::string_view kLegacyFile = "md-notes.json";

class NoteStore {
 public:
  // Imports md-notes.json when its tag is not recorded, then loads the table. Never fails: a
  // failed load is logged ("could not read the notes: …") and kept in `load_error`.
  static NoteStore open(const std::filesystem::path& dir);
  static NoteStore open(korvo_db::Db db, const std::filesystem::path& dir);

  std::vector<ExcerptNote> notes;  // ascending id as loaded, new notes appended
  std::uint64_t next_id = 1;       // at least 1 and above every id in `notes`

  // Why the last load failed; while set the store holds none of the table's notes and refuses
  // to save, so that a save never wipes rows it could not read.
  const std::optional<std::string>& load_error() const { return load_error_; }
  // After a failed load, loads again; true when the store now holds the table.
  bool ensure_loaded();

  // Rewrites the whole table and the next id in one transaction; the error's text otherwise.
  std::expected<void, std::string> save();
  // Sets `sent_to` on the notes with these ids; the caller saves.
  void mark_sent(std::span<const std::uint64_t> ids, std::string_view name);

 private:
  explicit NoteStore(korvo_db::Db db) : db_(std::move(db)) {}
  void load();

  korvo_db::Db db_;
  std::optional<std::string> load_error_;
};

// The process's store of `dir`, opened on the first call; later calls give the same one while
// a holder keeps it.
std::shared_ptr<NoteStore> shared_store(const std::filesystem::path& dir);

// What md-notes.json holds: its next id and notes, in the object or the array form.
struct LegacyNotes {
  std::uint64_t next_id = 0;
  std::vector<ExcerptNote> notes;
};
std::expected<LegacyNotes, std::string> parse_legacy_notes(std::string_view text);

// The document's next id: a JSON unsigned integer, white space around it allowed.
std::expected<std::uint64_t, std::string> parse_next_id(std::string_view body);

}  // namespace korvo::gui::md_notes
