// Tests of the chat documents' rows: opening with the one-time import of a legacy file, and the
// writer that keeps an unreadable row before replacing it.
#include "korvo_client/tolka/store.h"

#include <gtest/gtest.h>

#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::store {
namespace {

namespace fs = std::filesystem;
using korvo_testing::CapturedLog;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using store_test::open_db;
using store_test::put_row;
using store_test::row;

// Each test builds its starting state in a database of its own, with put_row for a stored body,
// write_file for a legacy file and refuse_writes for a failing row, and then calls open_doc. What
// it hands back is checked in two halves: the document serves at once, while the writer remembers
// how the read went and decides what a later write may replace. Stored bodies are compared as
// exact text, and the order of set-up matters: triggers and files must be in place before
// open_doc, and the log capture must start before the call whose warnings it counts.
constexpr std::string_view kContactsWithExtraKey =
    R"({"contacts":[{"id":"aa","name":"Ann","added":5,"colour":"red"}],"requests":[],"v":2})";
// The same document as above after a read and a write: "colour" and "v" are gone, "added" stays,
// and the unset ticket and daemon flag are not written.
constexpr std::string_view kContactsCompact =
    R"({"contacts":[{"id":"aa","name":"Ann","added":5}],"requests":[]})";

TEST(OpenDoc, ImportsALegacyFileOnceAndSetsItAside) {
  TempDir dir;
  auto db = open_db(dir.path());
  const fs::path legacy = dir.path() / "tolka" / "contacts.json";
  write_file(legacy, kContactsWithExtraKey);

  auto first = open_doc<contacts::File>(db, "contacts", legacy);
  ASSERT_EQ(first.doc.contacts.size(), 1u);
  EXPECT_EQ(first.doc.contacts[0].name, "Ann");
  // Stored again as compact JSON of the document: keys it does not know are not carried over.
  EXPECT_EQ(row(db, "contacts"), kContactsCompact);
  EXPECT_FALSE(fs::exists(legacy));
  // The suffix goes after the whole file name, so "contacts.json" becomes "contacts.json.migrated"
  // in the same folder.
  const fs::path migrated = dir.path() / "tolka" / "contacts.json.migrated";
  // The set-aside copy keeps the original bytes, so the keys dropped from the row can still be
  // found there.
  EXPECT_EQ(read_file(migrated), kContactsWithExtraKey);

  // The second open reads the row; the set-aside file is not touched.
  auto second = open_doc<contacts::File>(db, "contacts", legacy);
  // The legacy path is empty by now, so Ann can only have come from the row.
  EXPECT_EQ(second.doc, first.doc);
  EXPECT_EQ(read_file(migrated), kContactsWithExtraKey);
  EXPECT_FALSE(fs::exists(legacy));
}

TEST(OpenDoc, WithoutARowAnUnusableLegacyFileGivesTheEmptyDocumentAndIsLeftAlone) {
  const struct {
    const char* what;
    std::optional<std::string_view> file;  // none: no file at all
  } kCases[] = {
      {"no file", std::nullopt},
      {"not JSON", "{\"contacts\":["},
      {"a key twice", R"({"contacts":[],"contacts":[]})"},
      {"wrong shape", R"({"contacts":7})"},
  };
  // A fresh folder and database per case, so that no row or set-aside file of one case can decide
  // the next.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto db = open_db(dir.path());
    const fs::path legacy = dir.path() / "contacts.json";
    if (c.file) write_file(legacy, *c.file);
    CapturedLog log;
    auto opened = open_doc<contacts::File>(db, "contacts", legacy);
    EXPECT_EQ(opened.doc, contacts::File{});
    // No empty row may be stored here: a row wins over the file, so it would block the import once
    // the file has been mended.
    EXPECT_EQ(row(db, "contacts"), std::nullopt);
    if (c.file) {
      EXPECT_EQ(read_file(legacy), *c.file);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "contacts.json.migrated"));
    EXPECT_EQ(log.text(), "");
  }
}

TEST(OpenDoc, TheRowWinsOverALegacyFile) {
  TempDir dir;
  auto db = open_db(dir.path());
  put_row(db, "contacts", R"({"contacts":[],"requests":[{"id":"bb","at":1}]})");
  const fs::path legacy = dir.path() / "contacts.json";
  write_file(legacy, kContactsWithExtraKey);

  auto opened = open_doc<contacts::File>(db, "contacts", legacy);
  // The request exists only in the row and Ann only in the file, so one request and no contacts
  // shows that the two are not merged.
  ASSERT_EQ(opened.doc.requests.size(), 1u);
  EXPECT_TRUE(opened.doc.contacts.empty());
  EXPECT_EQ(read_file(legacy), kContactsWithExtraKey);
  EXPECT_FALSE(fs::exists(dir.path() / "contacts.json.migrated"));
}

TEST(OpenDoc, AFailedImportIsLoggedAndTheFileIsTriedAgainNextTime) {
  TempDir dir;
  auto db = open_db(dir.path());
  const fs::path legacy = dir.path() / "contacts.json";
  write_file(legacy, kContactsWithExtraKey);
  // The trigger refuses inserts and updates of this row but not reads, so open_doc gets as far as
  // the import and fails only at storing it.
  store_test::refuse_writes(db, "contacts");

  CapturedLog log;
  auto opened = open_doc<contacts::File>(db, "contacts", legacy);
  // The parsed contacts still serve this run although they could not be stored.
  EXPECT_EQ(opened.doc.contacts.size(), 1u);
  EXPECT_EQ(log.count("could not import " + legacy.string() + ": database: refused"), 1u);
  // File in place and no row is the state before the open, so the next start takes the import path
  // again.
  EXPECT_EQ(read_file(legacy), kContactsWithExtraKey);
  EXPECT_EQ(row(db, "contacts"), std::nullopt);
}

TEST(DocWriter, KeepsAnUnreadableRowAsBadBeforeTheFirstWrite) {
  TempDir dir;
  auto db = open_db(dir.path());
  const std::string corrupt = "{\"channels\":[{\"id\":1}";
  // put_row stores plain text without going through the document's writer, which is how a body cut
  // off before its closing brackets gets in.
  put_row(db, "channels", corrupt);
  put_row(db, "channels.bad", "an older unreadable body");

  CapturedLog log;
  auto opened = open_doc<channels::File>(db, "channels", dir.path() / "channels.json");
  EXPECT_EQ(opened.doc, channels::File{});
  // Only the fixed start of the message is matched; the reader's own reason follows it.
  EXPECT_EQ(log.count("could not read channels from the database: stored document: "), 1u);
  EXPECT_EQ(row(db, "channels"), corrupt);  // opening writes nothing

  opened.doc.left.push_back("0123456789abcdef");
  ASSERT_TRUE(opened.writer.write(opened.doc).has_value());
  EXPECT_EQ(log.count("kept the unreadable channels document as channels.bad"), 1u);
  // The copy replaces the older unreadable body, so just the latest one is kept.
  EXPECT_EQ(row(db, "channels.bad"), corrupt);
  EXPECT_EQ(row(db, "channels"),
            R"({"channels":[],"left":["0123456789abcdef"],"removed":{},"agents":{}})");

  // Kept once: later writes leave the copy alone.
  opened.doc.left.clear();
  ASSERT_TRUE(opened.writer.write(opened.doc).has_value());
  EXPECT_EQ(row(db, "channels.bad"), corrupt);
  // The count is still the one from the first write; a second copy would have put the good
  // document over the kept body.
  EXPECT_EQ(log.count("kept the unreadable"), 1u);
}

TEST(DocWriter, WritesNothingThisRunWhenTheUnreadableRowCannotBeKept) {
  TempDir dir;
  auto db = open_db(dir.path());
  put_row(db, "channels", "not json");
  // Only the copy's row is refused. The "channels" row itself stays writable, so its unchanged
  // body below shows that the writer held back by its own rule.
  store_test::refuse_writes(db, "channels.bad");

  CapturedLog log;
  auto opened = open_doc<channels::File>(db, "channels", dir.path() / "channels.json");
  // The first attempt tries the copy and fails; the second must give the same error from the
  // remembered refusal. The single warning counted after the loop shows that the copy is not tried
  // twice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    auto written = opened.writer.write(opened.doc);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().to_io_error().message(),
              "the unreadable channels document could not be kept as channels.bad; it "
              "is not replaced until the next start");
    EXPECT_EQ(row(db, "channels"), "not json");
  }
  EXPECT_EQ(log.count("could not keep the unreadable channels document as channels.bad, so it is "
                      "not replaced this run: database: refused"),
            1u);
}

TEST(DocWriter, WritesNothingThisRunWhenTheRowCouldNotBeReadAtAll) {
  TempDir dir;
  auto db = open_db(dir.path());
  {
    auto held = db.conn();
    // SQLite stores a blob literal as a blob whatever the column's type affinity, so reading the
    // body as text fails before the document's parser sees it.
    ASSERT_TRUE(held->exec("INSERT INTO docs (name, body, updated) VALUES ('contacts', X'7b7d', 0)")
                    .has_value());
  }
  CapturedLog log;
  auto opened = open_doc<contacts::File>(db, "contacts", dir.path() / "contacts.json");
  // The reason starts with "database:" and not with "stored document:", as it does for a body that
  // does not parse. There is no text to keep as "contacts.bad", so the writer refuses outright.
  EXPECT_EQ(log.count("could not read contacts from the database: database: column 0 is not text"),
            1u);
  auto written = opened.writer.write(opened.doc);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().to_io_error().message(),
            "could not read contacts from the database; it is not written again until the next "
            "start");
  auto held = db.conn();
  // The type is asked for in SQL because the row helper reads the body as text and would itself
  // fail on a blob.
  auto st = held->prepare("SELECT typeof(body) FROM docs WHERE name = 'contacts'");
  ASSERT_TRUE(st.has_value());
  // value_or(false) makes a failed step and a missing row both end the test here.
  ASSERT_TRUE(st->step().value_or(false));
  EXPECT_EQ(st->column_text(0), "blob");
}

}  // namespace
}  // namespace korvo_client::tolka::store
