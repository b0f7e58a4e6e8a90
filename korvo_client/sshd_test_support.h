// korvo_client/sshd_test_support.h — names that a login shell would split, expand or run if a
// remote command line let them through unquoted, for the tests against a real OpenSSH server.
//   for (const auto& name : kHostileNames) korvo_testing::write_file(base / name / name, name);
#pragma once

#include <string>
#include <vector>

namespace korvo_client {

inline const std::vector<std::string> kHostileNames = {
    "it's", "$(touch pwned)", "`touch pwned`", "a; touch pwned", "line\nfeed", "-leading",
};

}  // namespace korvo_client
