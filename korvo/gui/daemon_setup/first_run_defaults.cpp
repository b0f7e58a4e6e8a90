// The daemon's first-run configuration and the request that sends it, apart from the task that
// runs it: the JSON and the control client are most of what the launch's tasks cost to compile.
#include "korvo/gui/daemon_setup/first_run_defaults.h"

#include <filesystem>
#include <utility>

#include "korvo_client/control.h"
#include "korvo_client/json.h"

namespace korvo::gui::daemon_setup {

korvo_client::Json first_run_patch() {
  korvo_client::Json layout = korvo_client::Json::object();
  layout["col_gap"] = 0;
  layout["row_gap"] = 0;
  layout["show_titles"] = false;
  korvo_client::Json patch = korvo_client::Json::object();
  patch["layout"] = std::move(layout);
  patch["theme"] = "noir";
  korvo_client::Json params = korvo_client::Json::object();
  params["patch"] = std::move(patch);
  return params;
}

bool apply_first_run_defaults(const std::filesystem::path& api_socket) {
  auto client = korvo_client::ControlClient::connect(api_socket);
  return client.request("config.patch", first_run_patch()).has_value();
}

}  // namespace korvo::gui::daemon_setup
