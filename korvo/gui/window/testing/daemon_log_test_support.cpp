/*
 * Requests are found by text first and parsed second: the fixture picks the lines, and parsing
 * starts at the first brace, past the log prefix. Counting runs the same parse, so it skips the
 * same lines.
 */
#include "korvo/gui/window/testing/daemon_log_test_support.h"

#include <fmt/format.h>

#include <string>

#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui::testing {

std::vector<korvo_client::Json> params_of(const AttachFixture& f, std::string_view method) {
  std::vector<korvo_client::Json> out;
  // The closing quote is part of the pattern, so "task.retry" does not also match
  // "task.retry_all".
  for (const std::string& line : f.log_lines_containing(fmt::format(R"("method":"{}")", method))) {
    // "api <connection> <request line>"
    const auto json = line.find('{');
    if (json == std::string::npos) continue;
    out.push_back(korvo_client::Json::parse(line.substr(json)).at("params"));
  }
  return out;
}

std::size_t requests_logged(const AttachFixture& f, std::string_view method) {
  return params_of(f, method).size();
}

}  // namespace korvo::gui::testing
