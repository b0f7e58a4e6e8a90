/*
 * Runs the id check over a table of accepted ids and of ids refused for a leading dash, emptiness
 * or a forbidden byte.
 */
#include "korvo_index/session_id.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvo_index {
namespace {

TEST(IsSafeSessionId, TakesOnlyIdsThatCannotBeReadAsOptionsOrShellText) {
  using namespace std::string_view_literals;
  // The NUL case needs its sv suffix: without it the view would end at the NUL and hold the
  // acceptable "a".
  const struct {
    std::string_view id;
    bool safe;
  } kCases[] = {
      {"0f9c2a4e-5b1d-4c8e-9a77-3d2e1f0a6b5c", true},
      {"2026-01-05T10-00-00-000Z_0f9c2a4e", true},
      {"a.b_c-1", true},
      {"-", false},
      {"--fork-session", false},
      {"", false},
      {"a b", false},
      {"a;rm -rf ~", false},
      {"$(id)", false},
      {"a/b", false},
      {"a\nb", false},
      {"caf\xc3\xa9", false},
      {"a\0b"sv, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.id));
    EXPECT_EQ(is_safe_session_id(c.id), c.safe);
  }
}

}  // namespace
}  // namespace korvo_index
