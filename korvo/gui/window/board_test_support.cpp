#include "korvo/gui/window/board_test_support.h"

#include <string>

#include "korvo_client/json.h"

namespace korvo::gui::testing {

std::vector<korvo_client::Json> task_update_params(const AttachFixture& f) {
  std::vector<korvo_client::Json> out;
  for (const std::string& line : f.log_lines_containing(R"("method":"task.update")")) {
    const auto json = line.find('{');
    if (json != std::string::npos) {
      out.push_back(korvo_client::Json::parse(line.substr(json)).at("params"));
    }
  }
  return out;
}

}  // namespace korvo::gui::testing
