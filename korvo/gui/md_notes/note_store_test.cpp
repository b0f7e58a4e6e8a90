// The notes store on a real korvo.db: the one-time import of md-notes.json in both forms, the
// next id, rows with one line column NULL, saving and its refusal after a failed load, and one
// store per directory shared by every window.
#include "korvo/gui/md_notes/note_store.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace korvo::gui::md_notes {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;

// A failed ASSERT leaves only this helper; the calling test reports the failure but runs on.
void exec(korvo_db::Db& db, const std::string& sql) {
  auto held = db.conn();
  ASSERT_TRUE(held->exec(sql).has_value()) << sql;
}

// Asks the table itself, so a test can tell what was written from what a store holds in memory.
std::size_t row_count(korvo_db::Db& db) {
  auto held = db.conn();
  auto st = held->prepare("SELECT count(*) FROM md_notes");
  // A count gives one row even for an empty table, so the first step must find one.
  EXPECT_TRUE(st->step().value());
  return static_cast<std::size_t>(st->column_int64(0));
}

// A missing document reads as "", which keeps "never written" apart from a stored number.
std::string next_id_text(korvo_db::Db& db) {
  auto held = db.conn();
  return korvo_db::get_text(held.connection(), kNextIdDocument).value().value_or("");
}

// The first note has an unknown key and a null sent_to, the second leaves out lines, so one text
// covers ignored, null and absent fields.
constexpr const char* kObjectFile = R"({"next_id": 5, "notes": [
  {"id": 3, "endpoint": "local", "path": "docs/guide.md", "lines": [12, 14], "quote": "q",
   "body": "b", "sent_to": null, "extra": 1},
  {"id": 4, "endpoint": "box", "path": "a.md", "quote": "r", "body": "c", "sent_to": "Claude"}]})";

TEST(NoteImport, Cases) {
  struct Case {
    const char* what;
    std::string file;
    bool imported;  // the rows and the tag written, the file retired
    std::size_t rows;
    std::string next_id;
  };
  // The array case lists id 9 before id 3 with next id 0, so "10" shows that the largest id counts
  // and not the last. The empty case has no next_id at all, and its 0 is raised to "1".
  const std::vector<Case> cases = {
      {"object form", kObjectFile, true, 2, "5"},
      {"array forms", R"([0, [[9, "local", "x.md", null, "q", "b", null], [3, "local", "x.md",
        [1, 1], "q", "b", "A"]]])",
       true, 2, "10"},
      {"next id above the file's", R"({"next_id": 42, "notes": [{"id": 9, "endpoint": "l",
        "path": "p", "quote": "q", "body": "b"}]})",
       true, 1, "42"},
      {"empty notes", R"({"notes": []})", true, 0, "1"},
      {"a key given twice", R"({"next_id": 1, "next_id": 2})", false, 0, ""},
      {"a note lacking its body", R"({"notes": [{"id": 1, "endpoint": "l", "path": "p",
        "quote": "q"}]})",
       false, 0, ""},
      {"not JSON", "{", false, 0, ""},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that no tag or retired file carries over to the next.
    TempDir dir;
    korvo_testing::write_file(dir.path() / kLegacyFile, c.file);
    auto db = korvo_db::Db::open(dir.path() / "korvo.db").value();
    // The store gets a copy of `db`, and the test goes on using its own to look at the database
    // behind the store.
    NoteStore store = NoteStore::open(db, dir.path());
    EXPECT_EQ(db.imported(kImportTag), c.imported) << c.what;
    EXPECT_EQ(fs::exists(dir.path() / "md-notes.json.migrated"), c.imported) << c.what;
    EXPECT_EQ(fs::exists(dir.path() / kLegacyFile), !c.imported) << c.what;
    EXPECT_EQ(row_count(db), c.rows) << c.what;
    EXPECT_EQ(store.notes.size(), c.rows) << c.what;
    // For a refused file this is "" although the store's own next_id is 1, because loading never
    // writes the document.
    EXPECT_EQ(next_id_text(db), c.next_id) << c.what;
  }
}

TEST(NoteImport, ObjectFormKeepsEveryField) {
  TempDir dir;
  korvo_testing::write_file(dir.path() / kLegacyFile, kObjectFile);
  NoteStore store =
      NoteStore::open(korvo_db::Db::open(dir.path() / "korvo.db").value(), dir.path());
  ASSERT_EQ(store.notes.size(), 2u);
  // Compares whole notes, so a field that the import dropped or swapped would show.
  EXPECT_EQ(store.notes[0], (ExcerptNote{3, "local", "docs/guide.md", std::pair{12u, 14u}, "q", "b",
                                         std::nullopt}));
  EXPECT_EQ(store.notes[1], (ExcerptNote{4, "box", "a.md", std::nullopt, "r", "c", "Claude"}));
  EXPECT_EQ(store.next_id, 5u);
}

TEST(NoteImport, ARecordedTagLeavesTheFileUnreadAndInPlace) {
  TempDir dir;
  auto db = korvo_db::Db::open(dir.path() / "korvo.db").value();
  // Records the tag with an import that writes nothing, which stands for one done at an earlier
  // start. The file appears only afterwards, and its two notes must not show up in the store.
  ASSERT_TRUE(db.import(kImportTag, [](auto&) -> std::expected<void, korvo_db::Error> {
                  return {};
                }).value());
  korvo_testing::write_file(dir.path() / kLegacyFile, kObjectFile);
  NoteStore store = NoteStore::open(db, dir.path());
  EXPECT_TRUE(store.notes.empty());
  EXPECT_TRUE(fs::exists(dir.path() / kLegacyFile));
  EXPECT_FALSE(fs::exists(dir.path() / "md-notes.json.migrated"));
}

TEST(NoteLoad, NextIdIsAboveEveryRowAndAtLeastTheDocument) {
  // The rows have ids 3 and 9, so they ask for at least 10. "0" is below that, "42" is above and
  // wins, and " 7 " shows that spaces are accepted while the rows still win.
  for (const auto& [document, want] : {std::pair{"0", 10u}, {"42", 42u}, {" 7 ", 10u}}) {
    auto db = korvo_db::Db::in_memory();
    exec(db,
         "INSERT INTO md_notes VALUES (3, 'local', 'a.md', 1, 1, 'q', 'b', NULL),"
         " (9, 'local', 'a.md', 2, NULL, 'q', 'b', NULL)");
    exec(db, std::string("INSERT INTO docs (name, body, updated) VALUES ('md_notes_next_id', '") +
                 document + "', 0)");
    // No older file can be found under this directory, so the import returns early and only the
    // prepared rows are loaded.
    NoteStore store = NoteStore::open(db, "/nonexistent");
    EXPECT_EQ(store.next_id, want) << document;
    ASSERT_EQ(store.notes.size(), 2u);
    EXPECT_TRUE(store.notes[0].lines.has_value());
    EXPECT_FALSE(store.notes[1].lines.has_value()) << "one NULL line column: no lines";
  }
}

TEST(NoteSave, DeletingEveryNoteEmptiesTheTableAndKeepsTheNextId) {
  auto db = korvo_db::Db::in_memory();
  NoteStore store = NoteStore::open(db, "/nonexistent");
  store.notes.push_back({1, "local", "a.md", std::pair{1u, 2u}, "q", "b", std::nullopt});
  store.notes.push_back({2, "local", "a.md", std::nullopt, "q", "b", "Codex"});
  store.next_id = 3;
  ASSERT_TRUE(store.save().has_value());
  EXPECT_EQ(row_count(db), 2u);
  // Only note 1 is marked; note 2 keeps the name it was given above.
  const std::uint64_t sent[] = {1};
  store.mark_sent(sent, "Claude");
  ASSERT_TRUE(store.save().has_value());
  // A second store reads what was saved, so this checks the table and not the memory of `store`.
  EXPECT_EQ(NoteStore::open(db, "/nonexistent").notes[0].sent_to, "Claude");
  store.notes.clear();
  ASSERT_TRUE(store.save().has_value());
  EXPECT_EQ(row_count(db), 0u);
  // An empty table alone would give 1 at the next load; the stored 3 is what keeps ids 1 and 2
  // from being used again.
  EXPECT_EQ(next_id_text(db), "3");
}

TEST(NoteSave, AFailedLoadRefusesToSaveAndLoadsAgainOnceMended) {
  auto db = korvo_db::Db::in_memory();
  exec(db, "INSERT INTO md_notes VALUES (3, 'local', 'a.md', 1, 1, 'q', 'b', NULL)");
  // The row is good and only the next id cannot be parsed, which is enough to fail the whole load.
  exec(db, "INSERT INTO docs (name, body, updated) VALUES ('md_notes_next_id', 'abc', 0)");
  NoteStore store = NoteStore::open(db, "/nonexistent");
  ASSERT_TRUE(store.load_error().has_value());
  EXPECT_TRUE(store.notes.empty());
  // Loads again and meets the same document, so the error stays set.
  EXPECT_FALSE(store.ensure_loaded());
  auto saved = store.save();
  ASSERT_FALSE(saved.has_value());
  // The refusal hands back the load's own error text, so the user learns why nothing was saved.
  EXPECT_EQ(saved.error(), *store.load_error());
  EXPECT_EQ(row_count(db), 1u) << "the rows it could not read stay";
  // The mended document says 2, below the row with id 3, so the load ends with next id 4.
  exec(db, "UPDATE docs SET body = '2' WHERE name = 'md_notes_next_id'");
  EXPECT_TRUE(store.ensure_loaded());
  EXPECT_EQ(store.notes.size(), 1u);
  EXPECT_EQ(store.next_id, 4u);
}

TEST(SharedStore, TwoWindowsShareOneStoreSoNeitherDropsTheOthersDeletion) {
  TempDir dir;
  auto first = shared_store(dir.path());
  // The same directory spelled with a trailing "."; the normalised key must bring both to one
  // store.
  auto second = shared_store(dir.path() / ".");
  ASSERT_EQ(first.get(), second.get());
  // The ids come from the store's counter, which starts at 1 for a new database: the notes get 1,
  // 2 and 3.
  for (std::uint64_t id = 1; id <= 3; ++id) {
    first->notes.push_back({first->next_id++, "local", "a.md", std::nullopt, "q", "b", {}});
  }
  ASSERT_TRUE(first->save().has_value());
  std::erase_if(first->notes, [](const ExcerptNote& n) { return n.id == 1; });
  ASSERT_TRUE(first->save().has_value());
  // Had `second` been a store of its own, loaded when the table was empty, this save would have
  // replaced the table with its own list.
  std::erase_if(second->notes, [](const ExcerptNote& n) { return n.id == 2; });
  ASSERT_TRUE(second->save().has_value());
  const std::uint64_t a = first->next_id++;
  const std::uint64_t b = second->next_id++;
  EXPECT_NE(a, b);
  // Opened apart from shared_store, which would return the store still held above and not what
  // reached the disk.
  auto db = korvo_db::Db::at(dir.path());
  const NoteStore fresh = NoteStore::open(db, dir.path());
  ASSERT_EQ(fresh.notes.size(), 1u);
  EXPECT_EQ(fresh.notes[0].id, 3u);
}

}  // namespace
}  // namespace korvo::gui::md_notes
