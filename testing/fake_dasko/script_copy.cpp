// testing/fake_dasko/script_copy.cpp — copying a script: the copy of its steps' variants, apart
// from their moves and destruction (script_values.cpp).
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko {

Script::Script(const Script&) = default;

}  // namespace korvo_testing::fake_dasko
