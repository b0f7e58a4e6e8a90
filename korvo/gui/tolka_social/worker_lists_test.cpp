/*
 * Checks that parsing keeps the good targets in order and that each row gets its record from the
 * registry. The IDs come from freshly generated keys, so they parse like real ones. The registry
 * numbers its records as it creates them, which lets the test tell a reused record from a new one.
 */
#include "korvo/gui/tolka_social/worker_lists.h"

#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "korvo_p2p/keys.h"

namespace korvo::gui::tolka_panel {
namespace {

struct Record {
  int created = 0;
};

// Creates a record per pair on first ask and hands the same one out after.
class CountingRegistry final : public TargetRegistry<Record> {
 public:
  std::shared_ptr<Record> record_for(const WorkerRow& row) override {
    // Indexing adds a null pointer for an unseen pair, and held refers to that slot, so the
    // assignment below stores the new record in the map.
    auto& held = records[{row.device_id, row.saved}];
    if (!held) held = std::make_shared<Record>(Record{++created});
    return held;
  }
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Record>> records;
  int created = 0;
};

TEST(WorkerLists, UnparsableTargetsAreSkippedAndEachPairKeepsItsRegistryRecord) {
  const std::string a = korvo_p2p::SecretKey::generate().public_id().to_string();
  const std::string b = korvo_p2p::SecretKey::generate().public_id().to_string();
  // Two of the five parse: the bare ID, and the padded one, whose blanks must survive in the saved
  // text but not in the ID.
  const std::vector<std::string> saved{a, "not a target", "  " + b + "\n", "", "https://x.example"};
  const std::vector<WorkerRow> rows = collect_worker_rows(saved);
  EXPECT_EQ(rows, (std::vector<WorkerRow>{{a, a}, {b, "  " + b + "\n"}}))
      << "the saved text as stored, beside the device ID";
  EXPECT_TRUE(collect_worker_rows({}).empty());
  EXPECT_TRUE(collect_worker_rows(std::vector<std::string>{"nope"}).empty());

  CountingRegistry registry;
  // Asking for the second row first gives it record 1, so the first row must get record 2 below.
  const auto held = registry.record_for(rows[1]);
  const auto items = collect_worker_items<Record>(rows, registry);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].device_id, a);
  EXPECT_EQ(items[1].saved, "  " + b + "\n");
  EXPECT_EQ(items[1].record, held) << "the record the registry already had";
  EXPECT_EQ(items[0].record->created, 2) << "created for the pair that had none";
  EXPECT_EQ(registry.created, 2);
}

}  // namespace
}  // namespace korvo::gui::tolka_panel
