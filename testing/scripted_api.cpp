// Out of line so that the server's handler and the reply maps are compiled once here rather than
// in every test that scripts an API.
#include "testing/scripted_api.h"

namespace korvo_testing {

ScriptedApi::ScriptedApi()
    : server_(dir_.path() / "dasko.sock",
              [this](const Request& request) {
                Handler handler;
                {
                  std::scoped_lock lock(mu_);
                  if (auto h = handlers_.find(request.method); h != handlers_.end()) {
                    handler = h->second;
                  } else {
                    auto it = replies_.find(request.method);
                    return it == replies_.end() ? default_ : it->second;
                  }
                }
                return handler(request);
              }),
      client(korvo_client::ControlClient::connect(dir_.path() / "dasko.sock")) {}

ScriptedApi::~ScriptedApi() = default;

void ScriptedApi::answer(Reply reply) {
  std::scoped_lock lock(mu_);
  default_ = std::move(reply);
}

void ScriptedApi::answer(const std::string& method, Reply reply) {
  std::scoped_lock lock(mu_);
  replies_.insert_or_assign(method, std::move(reply));
}

void ScriptedApi::answer_with(const std::string& method,
                              std::function<Reply(const Request&)> handler) {
  std::scoped_lock lock(mu_);
  handlers_.insert_or_assign(method, std::move(handler));
}

void ScriptedApi::answer_result(const std::string& result_json) {
  answer(Reply::result(korvo_client::parse_json(result_json).value()));
}

void ScriptedApi::answer_result(const std::string& method, const std::string& result_json) {
  answer(method, Reply::result(korvo_client::parse_json(result_json).value()));
}

std::vector<std::string> ScriptedApi::lines() const { return server_.lines(); }

}  // namespace korvo_testing
