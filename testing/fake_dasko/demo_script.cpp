// testing/fake_dasko/demo_script.cpp — the script without a file: one greeting screen, typing
// echoed, and the API socket's "pane.current". Its own file, since building its frame and steps
// compiles the frame and step types' constructors that the script reader does not need.
#include "korvo_client/json.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace sm = korvo_client::server_message;
using korvo_client::Json;

}  // namespace

Script demo_script(std::string_view served_session) {
  Script script;
  script.session = std::string(served_session);
  script.steps.push_back(step::Send{sm::FrameData{demo_frame(served_session)}});
  script.echo = true;
  script.api.replies.emplace("pane.current", api_reply::Result{Json{{"pane", "%1"}}});
  return script;
}

}  // namespace korvo_testing::fake_dasko
