// Tests of the stored form of the summary records: the golden written text, the round trip, and
// the refusals of the strict reader.
#include "korvo_client/github/summaries.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo_client::github {
namespace {

// Pins the stored JSON of the summary records from three sides: the exact text written, equality
// after a round trip, and the error text of refused input. The sample builders fill their records
// by position, so they depend on the field order in the header, and the same samples feed both the
// written-text test and the round trips. expect_round_trip and refusal wrap read_stored, one for
// values that must come back equal, the other for turning an outcome into a string that a table
// can compare.
RepoSummary sample_repo() {
  return {"octo/app",
          "An \"app\"",
          true,
          false,
          true,
          "C++",
          42,
          7,
          3,
          "2026-12-01T10:00:00Z",
          "https://github.com/octo/app",
          "main"};
}
// The id is above 4294967295, so a reader or writer that passed it through 32 bits would fail both
// tests that use this sample.
RunSummary sample_run() {
  return {9000000001,
          "CI",
          "Fix it",
          12,
          "completed",
          "",
          "main",
          "push",
          "octo",
          "2026-12-02T00:00:00Z",
          "https://x/runs/1"};
}
ItemSummary sample_item() {
  return {"octo/app",
          17,
          "Add ünïcode",
          "ghost",
          true,
          "feat",
          "2026-12-03T00:00:00Z",
          4,
          "https://github.com/octo/app/pull/17"};
}

TEST(SummaryRecords, WriteCompactlyInFieldOrder) {
  EXPECT_EQ(write_stored(sample_repo()),
            R"({"name":"octo/app","description":"An \"app\"","private":true,"fork":false,)"
            R"("archived":true,"language":"C++","stars":42,"open_issues":7,"open_pulls":3,)"
            R"("pushed_at":"2026-12-01T10:00:00Z","url":"https://github.com/octo/app",)"
            R"("default_branch":"main"})");
  EXPECT_EQ(write_stored(std::vector{sample_run()}),
            R"([{"id":9000000001,"workflow":"CI","title":"Fix it","number":12,)"
            R"("status":"completed","conclusion":"","branch":"main","event":"push",)"
            R"("actor":"octo","updated_at":"2026-12-02T00:00:00Z","url":"https://x/runs/1"}])");
  EXPECT_EQ(write_stored(sample_item()),
            R"({"repo":"octo/app","number":17,"title":"Add ünïcode","author":"ghost",)"
            R"("draft":true,"branch":"feat","updated_at":"2026-12-03T00:00:00Z","comments":4,)"
            R"("url":"https://github.com/octo/app/pull/17"})");
  // The body is itself JSON text but is stored as a string, so the empty list appears as "[]"
  // inside quotes, and the quotes of the etag are escaped.
  Store store;
  store.entries["repos"] = {1700000000, "W/\"e\"", "[]"};
  store.backoff_until = 5;
  EXPECT_EQ(write_stored(store),
            R"({"entries":{"repos":{"fetched_at":1700000000,"etag":"W/\"e\"","body":"[]"}},)"
            R"("backoff_until":5})");
  EXPECT_EQ(write_stored(std::vector<ItemSummary>{}), "[]");
}

// The assertion must come before the dereference: it leaves this helper when reading failed, and
// *back would then have no value.
template <class T>
void expect_round_trip(const T& value) {
  const auto back = read_stored<T>(write_stored(value));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, value);
}

TEST(SummaryRecords, ReadBackEqualFieldByField) {
  expect_round_trip(sample_repo());
  // A default record has empty texts and zero counts. It must read back, since a required key has
  // to be present but its value may be empty.
  expect_round_trip(RepoSummary{});
  expect_round_trip(sample_run());
  expect_round_trip(sample_item());
  expect_round_trip(std::vector{sample_repo(), RepoSummary{}});
  expect_round_trip(std::vector{sample_run(), sample_run()});
  expect_round_trip(std::vector{sample_item()});
  Store store;
  store.entries["a"] = {1, "", "[]"};
  // The time is the largest 64-bit unsigned value, which a signed or floating-point step would
  // spoil. The body is a written list, so its quotes are escaped a second time inside the store.
  store.entries["b/c"] = {18446744073709551615u, "\"x\"", write_stored(std::vector{sample_item()})};
  store.backoff_until = 99;
  expect_round_trip(store);
}

TEST(SummaryRecords, ReadDefaultsAndSkipsOnlyWhereAllowed) {
  // The keys come in the reverse of the written order, without open_issues and open_pulls. Only
  // fork is true among the flags, so matching by position instead of by key would show.
  const auto repo = read_stored<RepoSummary>(
      R"({"default_branch":"","url":"u","pushed_at":"p","stars":1,"language":"","archived":false,)"
      R"("fork":true,"private":false,"description":"","name":"o/r"})");
  ASSERT_TRUE(repo) << repo.error();
  EXPECT_EQ(repo->open_issues, 0u);
  EXPECT_EQ(repo->open_pulls, 0u);
  EXPECT_TRUE(repo->fork);

  // The unknown key labels is skipped with its whole nested value; the null inside it does no
  // harm, because a null is refused just where a known text is expected.
  const auto item = read_stored<ItemSummary>(
      R"({"repo":"o/r","number":1,"title":"t","author":"a","draft":false,"branch":"",)"
      R"("updated_at":"","comments":0,"url":"","labels":[{"name":null}]})");
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(item->number, 1u);

  const auto empty = read_stored<Store>("{}");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(*empty, Store{});
}

// The refusal of reading `text` as a T, or "read" when it reads.
template <class T>
std::string refusal(const std::string& text) {
  const auto value = read_stored<T>(text);
  return value ? std::string("read") : value.error();
}

TEST(SummaryRecords, RefuseWithTheKeyOrTheFieldCount) {
  // Leaves out conclusion, so that the cases can add it as null or as an empty string.
  const std::string run_fields =
      R"("id":1,"workflow":"w","title":"t","number":2,"status":"s","branch":"b","event":"e",)"
      R"("actor":"a","updated_at":"u","url":"l")";
  // Leaves out number, so that the cases can give it twice, negative or as a string.
  const std::string item_fields =
      R"("repo":"o/r","title":"t","author":"a","draft":false,"branch":"","updated_at":"",)"
      R"("comments":0,"url":"")";
  // The refusals run while this table is built; the loop below compares texts. A record may also
  // come as an array, where the length decides: eleven values for a repository give "invalid
  // length 11, expected a sequence of 12 elements". A fault inside a container adds its path, so
  // the second list element is reported at [1].number, counted from zero.
  const struct {
    std::string_view name;
    std::string got;
    std::string_view want;
  } kCases[] = {
      {"repo without stars",
       refusal<RepoSummary>(R"({"name":"o/r","description":"","private":false,"fork":false,)"
                            R"("archived":false,"language":"","pushed_at":"","url":"",)"
                            R"("default_branch":""})"),
       "missing field `stars`"},
      {"item with number twice",
       refusal<ItemSummary>("{\"number\":1," + item_fields + ",\"number\":2}"),
       "duplicate field `number`"},
      {"run with a null conclusion",
       refusal<RunSummary>("{" + run_fields + ",\"conclusion\":null}"),
       "invalid type: null, expected a string at conclusion"},
      {"run with an empty conclusion",
       refusal<RunSummary>("{" + run_fields + ",\"conclusion\":\"\"}"), "read"},
      {"repo array one short",
       refusal<RepoSummary>(R"(["o/r","",false,false,false,"",1,0,0,"",""])"),
       "invalid length 11, expected a sequence of 12 elements"},
      {"run array one short", refusal<RunSummary>(R"([1,"w","t",2,"s","","b","e","a","u"])"),
       "invalid length 10, expected a sequence of 11 elements"},
      {"item array one short", refusal<ItemSummary>(R"(["o/r",1,"t","a",false,"","",0])"),
       "invalid length 8, expected a sequence of 9 elements"},
      {"entry array one short", refusal<Entry>(R"([1,""])"),
       "invalid length 2, expected a sequence of 3 elements"},
      {"negative count", refusal<ItemSummary>("{\"number\":-1," + item_fields + "}"),
       "invalid type: integer `-1`, expected u64 at number"},
      {"a bad element fails the list",
       refusal<std::vector<ItemSummary>>("[{\"number\":1," + item_fields + "},{\"number\":\"2\"," +
                                         item_fields + "}]"),
       "invalid type: string \"2\", expected u64 at [1].number"},
      {"a bad entry fails the store",
       refusal<Store>(R"({"entries":{"k":{"fetched_at":1,"etag":""}}})"),
       "missing field `body` at entries.k"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace korvo_client::github
