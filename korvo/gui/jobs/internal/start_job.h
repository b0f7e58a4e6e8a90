// korvo/gui/jobs/internal/start_job.h — the bodies of start_job and open_topic, for the one file
// per messages header that compiles them for that header's topics (pane_messages.cpp,
// files_messages.cpp, …): every other file only calls them, so the message's variant and the
// channel's queue are compiled once per topic.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "korvo/gui/jobs/topic.h"

namespace korvo::gui::jobs {

template <class M>
std::expected<void, std::string> start_job(const korvo_client::channel::Sender<M>& tx,
                                           std::type_identity_t<std::function<M()>> job) {
  return spawn_job([tx, job = std::move(job)] { post(tx, job()); });
}

template <class M>
Topic<M> open_topic() {
  return Topic<M>::open();
}

}  // namespace korvo::gui::jobs

// Compiles start_job for topic message M; used once per topic, at namespace scope.
#define KORVO_JOBS_START_JOB_FOR(M)                                                    \
  template std::expected<void, std::string> korvo::gui::jobs::start_job<M>(            \
      const korvo_client::channel::Sender<M>&, std::type_identity_t<std::function<M()>>)

// Compiles open_topic for topic message M; used once per topic, at namespace scope.
#define KORVO_JOBS_OPEN_TOPIC_FOR(M) \
  template korvo::gui::jobs::Topic<M> korvo::gui::jobs::open_topic<M>()
