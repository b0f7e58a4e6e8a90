#include "korvo_client/environment.h"

#include <gtest/gtest.h>

#include "testing/scoped_env.h"

namespace korvo_client {
namespace {

TEST(Environment, AVariableIsFoundByItsWholeName) {
  const Environment env({"PATHX=wrong", "PATH=/bin:/usr/bin", "EMPTY=", "EQUALS=a=b", "PATH=second"});
  const struct {
    const char* name;
    std::optional<std::string_view> value;
  } kCases[] = {
      {"PATH", "/bin:/usr/bin"},  // the first of two entries, as getenv answers
      {"PAT", std::nullopt},      // a prefix of a name is not the name
      {"EMPTY", ""},
      {"EQUALS", "a=b"},
      {"MISSING", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(env.get(c.name), c.value);
  }
}

TEST(Environment, ACopyKeepsWhatTheProcessHeldWhenItWasMade) {
  korvo_testing::ScopedEnv before({{"KORVO_ENVIRONMENT_TEST", "before"}});
  const Environment copy = Environment::current();
  korvo_testing::ScopedEnv after({{"KORVO_ENVIRONMENT_TEST", "after"}});
  EXPECT_EQ(copy.get("KORVO_ENVIRONMENT_TEST"), "before");
  EXPECT_EQ(Environment::current().get("KORVO_ENVIRONMENT_TEST"), "after");
}

}  // namespace
}  // namespace korvo_client
