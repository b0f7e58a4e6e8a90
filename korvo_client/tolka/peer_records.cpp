// korvo_client/tolka/peer_records.cpp — the key tables of the peer's health and of the agent's
// agents and sessions; the machine's description is in about_records.cpp.
#include "korvo_client/tolka/peer_records.h"

#include <utility>

namespace korvo_client::tolka {

// `label` is left unset, and since the table writes it only when present, the key does not appear
// in this client's answer.
Health Health::own(std::string version, bool allowed, std::string nickname) {
  Health h;
  h.name = "tolka";
  h.kind = NodeKind::Korvo;
  h.version = std::move(version);
  h.api = kTolkaApi;
  h.allowed = allowed;
  h.nickname = std::move(nickname);
  return h;
}

// The order of the calls is the order in which the keys are written, so moving a row changes the
// text of the answer. The table is built once, on first use, and the reference stays valid until
// the program ends, as with the other tables here.
const Table<Health>& Health::table() {
  static const auto t = Table<Health>()
                            .required("name", &Health::name)
                            .defaulted("kind", &Health::kind)
                            .required("version", &Health::version)
                            .required("api", &Health::api)
                            .defaulted("allowed", &Health::allowed)
                            .optional("nickname", &Health::nickname, Write::WhenPresent)
                            .optional("label", &Health::label, Write::WhenPresent);
  return t;
}

// The key on the wire is "modelId", although the member is `model_id`.
const Table<ModelRef>& ModelRef::table() {
  static const auto t = Table<ModelRef>()
                            .required("provider", &ModelRef::provider)
                            .required("modelId", &ModelRef::model_id);
  return t;
}

// Of the six columns only the last, `error`, may be left off the positional form: id, name, role,
// status and model make the five. A new column has to be weighed against that number.
const Table<Agent>& Agent::table() {
  // The positional form keeps the model's place even without a model: at least five values.
  static const auto t = Table<Agent>()
                            .required("id", &Agent::id)
                            .required("name", &Agent::name)
                            .required("role", &Agent::role)
                            .required("status", &Agent::status)
                            .optional("model", &Agent::model, Write::Always)
                            .optional("error", &Agent::error, Write::Always)
                            .shortest(5);
  return t;
}

const Table<Agents>& Agents::table() {
  static const auto t = Table<Agents>().required("agents", &Agents::agents);
  return t;
}

const Table<Session>& Session::table() {
  // `model` and `error` are written even without a value, unlike the optional keys of `Health`. No
  // shortest length is set here, as it is for `Agent`.
  static const auto t = Table<Session>()
                            .required("id", &Session::id)
                            .required("title", &Session::title)
                            .required("status", &Session::status)
                            .optional("model", &Session::model, Write::Always)
                            .optional("error", &Session::error, Write::Always);
  return t;
}

const Table<Sessions>& Sessions::table() {
  static const auto t = Table<Sessions>().required("sessions", &Sessions::sessions);
  return t;
}

const Table<Ack>& Ack::table() {
  // A table with no columns, since an acknowledgement carries no data.
  static const Table<Ack> t;
  return t;
}

}  // namespace korvo_client::tolka

namespace korvo_client::tolka {

// These match the `extern template` lines in the header, which stop other sources from compiling
// the tables themselves. A record added there needs its line here or in about_records.cpp, or the
// program may fail to link; the same record in both would define it twice.
template class Table<Health>;
template class Table<ModelRef>;
template class Table<Agent>;
template class Table<Agents>;
template class Table<Session>;
template class Table<Sessions>;
template class Table<Ack>;

}  // namespace korvo_client::tolka
