/*
 * Adapts the client library's GitHub account to the interface the window uses. A call goes to the
 * one account object the adapter holds, and the answer comes back as JSON or as plain error text.
 * The factory builds the adapter for a configuration directory and hands it out as the shared
 * interface, so callers do not see the concrete type.
 */
#include "korvo/gui/window/github_account_port.h"

#include "korvo_client/github/account.h"
#include "korvo_client/json.h"

namespace korvo::gui {

namespace {

namespace github = korvo_client::github;

class AccountPort final : public GithubAccount {
 public:
  explicit AccountPort(const std::filesystem::path& config_dir) : account_(config_dir) {}

  std::expected<korvo_client::Json, std::string> probe() override {
    auto login = account_.probe();
    // Advice on what to do comes first; the error's own text stands in when there is none.
    if (!login) return std::unexpected(login.error().advice().value_or(login.error().text));
    return korvo_client::Json(std::move(*login));
  }

  std::expected<korvo_client::Json, std::string> repos(std::string_view login, bool flag) override {
    auto fetched = account_.repos(login, flag);
    if (!fetched) return std::unexpected(std::move(fetched.error()));
    // The stored form was written by this client, so it always reads back.
    auto items = korvo_client::parse_json(github::write_stored(fetched->items));
    korvo_client::Json out = korvo_client::Json::object();
    // An empty list takes the place of items that do not parse, so the key is an array either way.
    out["items"] = items ? std::move(*items) : korvo_client::Json::array();
    out["notice"] = fetched->notice ? korvo_client::Json(*fetched->notice) : korvo_client::Json();
    out["fetched_at"] = fetched->fetched_at;
    return out;
  }

 private:
  github::GhAccount account_;  // its own locks make it safe from every worker thread
};

}  // namespace

std::shared_ptr<GithubAccount> github_account_port(const std::filesystem::path& config_dir) {
  return std::make_shared<AccountPort>(config_dir);
}

}  // namespace korvo::gui
