// korvo/gui/files/tree_jobs.cpp — the tree's fetch and the upload of several paths.
#include "korvo/gui/files/tree_jobs.h"

#include "korvo_client/error.h"
#include "korvo_client/json.h"
#include "korvo_client/upload.h"

namespace korvo::gui::files {

RefreshOutcome fetch_tree(korvo_client::ControlClient& client, const RefreshKind& kind) {
  if (const auto* expand = std::get_if<RefreshExpand>(&kind)) {
    if (auto done = korvo_client::files::files_expand(client, expand->folder); !done) {
      return std::unexpected(done.error().message());
    }
  } else if (std::holds_alternative<RefreshRescan>(kind)) {
    if (auto done = client.call("files.refresh", korvo_client::Json::object()); !done) {
      return std::unexpected(done.error().message());
    }
  }
  auto tree = korvo_client::files::files_tree(client);
  if (!tree) return std::unexpected(tree.error().message());
  return TreeWithChanges{std::move(*tree), korvo_client::files::files_changes(client)};
}

RefreshOutcome refresh_tree(std::optional<korvo_client::ControlClient> client, RefreshKind kind) {
  if (!client) return std::unexpected(std::string("Could not reach the daemon"));
  return fetch_tree(*client, kind);
}

UploadReport upload_all(const korvo_client::transport::SshTarget* host,
                        const std::vector<std::string>& paths, const std::string& destination) {
  UploadReport report{{}, {}, std::string(last_component(destination))};
  for (const auto& path : paths) {
    auto copied = korvo_client::upload::upload_path(host, path, destination);
    if (copied) {
      report.uploaded.push_back(std::move(*copied));
    } else {
      report.errors.push_back(std::move(copied.error()));
    }
  }
  return report;
}

}  // namespace korvo::gui::files
