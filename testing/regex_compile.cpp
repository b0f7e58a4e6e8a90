#include "testing/regex_compile.h"

namespace korvo_testing {

std::regex compile_regex(const std::string& pattern) { return std::regex(pattern); }

}  // namespace korvo_testing
