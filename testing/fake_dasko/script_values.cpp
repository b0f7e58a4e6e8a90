// testing/fake_dasko/script_values.cpp — making, moving and destroying a script, and copying its
// API answers; the copy of the script itself is in script_copy.cpp. A script's steps hold server messages, whose variant takes seconds to compile
// for each of these; they are compiled once instead of in every file that keeps or passes on a
// script, and in two files so that neither is heavy.
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko {

ApiScript::ApiScript() = default;
ApiScript::ApiScript(const ApiScript&) = default;
ApiScript::ApiScript(ApiScript&&) noexcept = default;

ApiScript& ApiScript::operator=(ApiScript&&) noexcept = default;
ApiScript::~ApiScript() = default;

Script::Script() = default;
Script::Script(Script&&) noexcept = default;

Script& Script::operator=(Script&&) noexcept = default;
Script::~Script() = default;

}  // namespace korvo_testing::fake_dasko
