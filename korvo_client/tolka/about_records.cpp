// korvo_client/tolka/about_records.cpp — the key tables of how a tolka agent describes its
// machine and its agents ("about"), compiled apart from the other peer records' tables so that
// neither file is slow to build.
#include "korvo_client/tolka/peer_records.h"

namespace korvo_client::tolka {

const Table<ModelDetail>& ModelDetail::table() {
  static const auto t = Table<ModelDetail>()
                            .defaulted("provider", &ModelDetail::provider)
                            .defaulted("providerName", &ModelDetail::provider_name)
                            .defaulted("modelId", &ModelDetail::model_id)
                            .defaulted("name", &ModelDetail::name);
  return t;
}

const Table<AgentDetail>& AgentDetail::table() {
  static const auto t = Table<AgentDetail>()
                            .required("id", &AgentDetail::id)
                            .required("name", &AgentDetail::name)
                            .required("role", &AgentDetail::role)
                            .defaulted("summary", &AgentDetail::summary)
                            .defaulted("instructions", &AgentDetail::instructions)
                            .defaulted("tools", &AgentDetail::tools)
                            .defaulted("extensions", &AgentDetail::extensions)
                            .optional("model", &AgentDetail::model, Write::Always);
  return t;
}

const Table<About>& About::table() {
  static const auto t = Table<About>()
                            .defaulted("name", &About::name)
                            .defaulted("hostname", &About::hostname)
                            .defaulted("platform", &About::platform)
                            .defaulted("deviceId", &About::device_id)
                            .defaulted("version", &About::version)
                            .defaulted("workspace", &About::workspace)
                            .defaulted("home", &About::home)
                            .optional("model", &About::model, Write::Always)
                            .defaulted("agents", &About::agents)
                            .optional("logo", &About::logo, Write::Always);
  return t;
}

template class Table<ModelDetail>;
template class Table<AgentDetail>;
template class Table<About>;

}  // namespace korvo_client::tolka
