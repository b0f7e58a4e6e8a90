// Tests of the authorization state: levels are only lowered here, allow-list mode fixes the
// device list, the display names, and many threads enrolling and changing devices at once.
#include "korvo_agent/auth_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "korvo_agent/control.h"
#include "testing/temp_dir.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// The first eight characters, 3b6a27bc, are the part that the display name test expects to see in
// parentheses.
constexpr std::string_view kPhoneId =
    "3b6a27bcceb6a42d62a3a8d02a6f0d73653215771de243a63ac048a18b59da29";

// What a changing call reported: "true", "false", "refused" (allow-list mode) or the error.
std::string reported(const std::optional<std::expected<bool, Error>>& result) {
  // The layers are opened from the outside in: the optional must hold something before the
  // expected inside it is touched, and the bool is read only once no error is held.
  if (!result) return "refused";
  if (!*result) return result->error().message();
  return **result ? "true" : "false";
}

// The clock stands still at 1'700'000'000, so enrolment and expiry times can be compared exactly.
// A failed load gives null, which is why callers assert the pointer before they use it.
std::shared_ptr<AuthState> load_state(const fs::path& devices, std::vector<std::string> allowed = {}) {
  auto auth = AuthState::load("", devices, std::move(allowed), kCodeLifetime,
                              [] { return std::uint64_t{1'700'000'000}; });
  // An ASSERT would not compile here, because it returns without a value. The error text is only
  // evaluated when the check fails, so a good result is never asked for its error.
  EXPECT_TRUE(auth) << auth.error().message();
  return auth ? *auth : nullptr;
}

TEST(AuthState, LowersLevelsOnlyAndWritesOnlyWhenItDoes) {
  TempDir dir;
  const fs::path path = dir.path() / "devices.json";
  // The member `extra` is the marker for a rewrite: a save drops it, as the text expected further
  // down shows. Comparing the bytes therefore reveals a write even when no level changed.
  write_file(path, R"({"devices":[{"endpoint_id":"a","level":"operate","extra":1}]})");
  auto auth = load_state(path);
  ASSERT_TRUE(auth);
  const std::string untouched = read_file(path);

  // Asking for the level the device already has, and naming an unknown device, both count as
  // nothing changed: the result is "false", not an error, and the file stays as it was.
  EXPECT_EQ(reported(auth->lower_level("a", Level::Operate)), "false");
  EXPECT_EQ(reported(auth->lower_level("nobody", Level::View)), "false");
  EXPECT_EQ(read_file(path), untouched);

  EXPECT_EQ(reported(auth->lower_level("a", Level::View)), "true");
  EXPECT_EQ(auth->level_of("a"), Level::View);
  // The rewritten record has its missing label and enrolment time filled in as "" and 0, and the
  // member that is not part of a device is gone.
  EXPECT_EQ(read_file(path),
            R"({"devices":[{"endpoint_id":"a","label":"","enrolled_at":0,"level":"view"}]})");
  const std::string lowered = read_file(path);
  // The device is at View now, so Operate would be a raise. It is turned down with "false" and
  // again without a write.
  EXPECT_EQ(reported(auth->lower_level("a", Level::Operate)), "false");
  EXPECT_EQ(auth->level_of("a"), Level::View);
  EXPECT_EQ(read_file(path), lowered);
}

TEST(AuthState, DeviceNamesShowTheLabelAndTheIdsFirstEightCharacters) {
  TempDir dir;
  write_file(dir.path() / "devices.json",
             fmt::format(R"({{"devices":[{{"endpoint_id":"{}","label":"Ada's phone"}},)"
                         R"({{"endpoint_id":"0123456789abcdef"}}]}})",
                         kPhoneId));
  auto auth = load_state(dir.path() / "devices.json");
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->device_name(kPhoneId), "Ada's phone (3b6a27bc)");
  EXPECT_EQ(auth->device_name("0123456789abcdef"), "01234567");
  // An id that is not in the list still gets a name, cut from the id alone, and asking for it adds
  // nothing: the count below stays at 2.
  EXPECT_EQ(auth->device_name("fedcba9876543210"), "fedcba98");
  EXPECT_EQ(auth->device_count(), 2u);
}

TEST(AuthState, AllowListModeFixesTheDevicesAndMakesNoCode) {
  TempDir dir;
  const fs::path path = dir.path() / "devices.json";
  write_file(path, "not even JSON");  // never read in this mode
  // The repeated "a" is folded into one device, so three entries give a count of 2.
  auto auth = load_state(path, {"a", "b", "a"});
  ASSERT_TRUE(auth);
  EXPECT_TRUE(auth->is_strict());
  EXPECT_FALSE(auth->enrollment());
  EXPECT_FALSE(auth->mint_enrollment(Level::Operate));
  EXPECT_FALSE(auth->enrollment());
  EXPECT_EQ(auth->device_count(), 2u);
  // Listed devices get full control, an empty label and the clock's time at loading as their
  // enrolment time.
  EXPECT_EQ(auth->devices(), (std::vector<Device>{{"a", "", 1'700'000'000, Level::Control},
                                                  {"b", "", 1'700'000'000, Level::Control}}));
  EXPECT_TRUE(auth->is_allowed("a"));
  // Ids are compared exactly, with upper and lower case kept apart.
  EXPECT_FALSE(auth->is_allowed("A"));
  EXPECT_EQ(auth->level_of("b"), Level::Control);
  EXPECT_EQ(auth->level_of("c"), std::nullopt);
  EXPECT_EQ(reported(auth->lower_level("a", Level::View)), "refused");
  EXPECT_EQ(reported(auth->revoke_device("a")), "refused");
  EXPECT_TRUE(auth->is_allowed("a"));
  // None of the refused changes wrote to the store, so the unparsable text is still there.
  EXPECT_EQ(read_file(path), "not even JSON");
}

TEST(AuthState, AStoreThatCannotBeLoadedIsTheError) {
  TempDir dir;
  // The text is valid JSON, but the top level is an array, so the failure is about the missing
  // member and not about parsing.
  write_file(dir.path() / "devices.json", "[]");
  auto auth = AuthState::load("", dir.path() / "devices.json", {}, kCodeLifetime);
  ASSERT_FALSE(auth);
  EXPECT_EQ(auth.error().message(), "device store error: the store has no `devices` array");
}

TEST(AuthState, AMintedCodeReplacesTheCurrentOneAtOnce) {
  TempDir dir;
  auto auth = load_state(dir.path() / "devices.json");
  ASSERT_TRUE(auth);
  const auto first = auth->enrollment();
  ASSERT_TRUE(first);
  // The fixed clock plus the 600 seconds of kCodeLifetime: 1'700'000'000 + 600.
  EXPECT_EQ(first->expires_at, 1'700'000'600u);
  const auto minted = auth->mint_enrollment(Level::View);
  ASSERT_TRUE(minted);
  EXPECT_EQ(auth->enrollment()->code, minted->code);
  // The clock has not moved, so the first code is within its time and can only be turned down
  // because it was replaced. The failed try does not use up the new code, which still enrolls the
  // same device on the next line.
  EXPECT_EQ(auth->enroll("a", first->code, "")->kind, EnrollOutcome::Kind::InvalidCode);
  EXPECT_EQ(auth->enroll("a", minted->code, "")->kind, EnrollOutcome::Kind::Enrolled);
  // The level chosen when the code was minted is the one the device receives.
  EXPECT_EQ(auth->level_of("a"), Level::View);
}

TEST(AuthState, TheTokenIsWhatTheSupervisorLastSet) {
  TempDir dir;
  auto auth = load_state(dir.path() / "devices.json");
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->token(), "");
  auth->set_token("t1");
  auth->set_token("t2");
  EXPECT_EQ(auth->token(), "t2");
}

// Eight threads enroll, mint, lower and revoke at once, and one of them keeps reading the file:
// no deadlock, the file always parses, and it ends equal to the list in memory.
TEST(AuthState, ConcurrentChangesKeepTheFileWholeAndEqualToTheList) {
  TempDir dir;
  const fs::path path = dir.path() / "devices.json";
  // The clock is read and moved from several threads, hence the atomic.
  std::atomic<std::uint64_t> now{1'700'000'000};
  auto loaded = AuthState::load("", path, {}, kCodeLifetime, [&] { return now.load(); });
  ASSERT_TRUE(loaded);
  const std::shared_ptr<AuthState> auth = *loaded;
  const Control control(auth, false);
  constexpr int kRounds = 40;
  std::atomic<bool> writers_done{false};
  std::atomic<int> bad_reads{0};
  std::atomic<int> enrolled{0};

  const auto id_of = [](int thread, int round) { return fmt::format("dev-{}-{}", thread, round); };
  // The code is upper-case hexadecimal and dashes: nothing in it needs escaping.
  const auto enroll_request = [](std::string_view code) {
    return *korvo_client::strict_json::parse(
        fmt::format(R"({{"type":"enroll","code":"{}","label":"x"}})", code));
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {  // enroll with the current code over the protocol
    // The thread number is captured by value, because the loop changes it and ends before the
    // thread does. The rest is captured by reference and outlives the threads, which are joined
    // before the test returns.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const auto code = auth->enrollment();
        const std::string reply = control.dispatch(id_of(t, r), enroll_request(code->code));
        // Another thread may mint between reading the code and using it, so a refusal is a normal
        // outcome here and only successes are counted.
        if (reply.starts_with(R"({"type":"enrolled")")) ++enrolled;
      }
    });
  }
  for (int t = 2; t < 4; ++t) {  // mint a code and enroll with it before another replaces it
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const auto code = auth->mint_enrollment(static_cast<Level>(r % 3));
        const auto outcome = auth->enroll(id_of(t, r), code->code, "y");
        if (outcome && outcome->kind == EnrollOutcome::Kind::Enrolled) ++enrolled;
        // The two minting threads move the clock by 80 seconds in all, short of the 600 a code
        // lives, so no code runs out by time during the test.
        now.fetch_add(1);
      }
    });
  }
  for (int t = 4; t < 6; ++t) {  // lower whatever is there
    threads.emplace_back([&, t] {
      std::mt19937 random(t);
      for (int r = 0; r < kRounds; ++r) {
        // The list is this thread's own copy. The chosen device may be revoked before the call
        // below, which then has to cope with an unknown id.
        const auto list = auth->devices();
        // Without this the remainder below would divide by zero.
        if (list.empty()) continue;
        const auto& device = list[random() % list.size()];
        (void)auth->lower_level(device.endpoint_id, static_cast<Level>(random() % 3));
      }
    });
  }
  threads.emplace_back([&] {  // revoke, as the admin socket and as a device
    std::mt19937 random(6);
    for (int r = 0; r < kRounds; ++r) {
      const auto list = auth->devices();
      if (list.size() < 2) continue;
      const auto& a = list[random() % list.size()];
      const auto& b = list[random() % list.size()];
      if (r % 2) {
        (void)auth->revoke_device(a.endpoint_id);
      } else {
        (void)auth->revoke_listed(a.endpoint_id, b.endpoint_id);
      }
    }
  });
  std::thread reader([&] {  // the file is always whole
    while (!writers_done.load()) {
      // The directory starts empty, so there is nothing to read until the first save.
      if (!fs::exists(path)) continue;
      if (!DeviceStore::load(path)) ++bad_reads;
      (void)auth->device_count();
      (void)auth->is_allowed("dev-0-0");
    }
  });
  for (auto& t : threads) t.join();
  // The flag is set after the writers are joined and before the reader is, since the reader loops
  // until it sees the flag.
  writers_done = true;
  reader.join();

  EXPECT_EQ(bad_reads.load(), 0);
  // Guards against a run in which every enrolment failed and the comparisons below would hold for
  // an empty list.
  EXPECT_GT(enrolled.load(), 0);
  auto on_disk = DeviceStore::load(path);
  ASSERT_TRUE(on_disk) << on_disk.error().message();
  EXPECT_EQ(on_disk->devices(), auth->devices());
  std::vector<std::string> leftovers;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // Any other name in the directory would be something a save left behind.
    if (entry.path().filename() != "devices.json") leftovers.push_back(entry.path().filename());
  }
  EXPECT_TRUE(leftovers.empty()) << leftovers.front();
}

}  // namespace
}  // namespace korvo_agent::enroll
