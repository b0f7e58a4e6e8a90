// korvo/gui/jobs/topic.h — one topic channel of the main window: an unbounded multi-producer
// channel whose receiver the window keeps and whose sender clones go to jobs. Jobs post one
// message (a few post a short series) with post(), which wakes the windows; the window's tick
// drains each receiver. Failures travel as display texts, never as codes.
//   spawn_job([tx = channels.tasks.tx] { post(tx, add_task_job(...)); });
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/arrival.h"
#include "korvo_client/channel.h"

namespace korvo::gui::jobs {

// One topic: the window keeps the receiver and hands clones of the sender to jobs.
template <class M>
struct Topic {
  korvo_client::channel::Sender<M> tx;
  korvo_client::channel::Receiver<M> rx;

  static Topic open() {
    auto [tx, rx] = korvo_client::channel::unbounded<M>();
    return Topic{std::move(tx), std::move(rx)};
  }
};

// Sends without blocking and wakes the windows, whose tick drains the topic; a window that has
// gone (its receiver dropped) loses the message. Every job's message goes through here.
template <class M, class V>
void post(const korvo_client::channel::Sender<M>& tx, V&& message) {
  (void)tx.try_send(M(std::forward<V>(message)));
  korvo_client::arrival::process_wide().signal();
}

// A fresh channel for topic M, compiled once per topic beside its messages header, as start_job
// is: building a channel compiles its queue of M, which costs each file seconds. The window's
// topics (topics.h) are opened with it; Topic<M>::open() serves a channel of a file's own.
template <class M>
Topic<M> open_topic();

// Runs `job` (which returns the topic's message) on its own thread and posts what it returns.
// The error is spawn_job's: the thread was refused and nothing runs. Compiled once per topic,
// beside its messages header (files_messages.cpp, …): a starter compiles only the handle that
// holds its job, not the message's variant and the channel's queue, which cost each starting
// file seconds.
template <class M>
std::expected<void, std::string> start_job(const korvo_client::channel::Sender<M>& tx,
                                           std::type_identity_t<std::function<M()>> job);

}  // namespace korvo::gui::jobs
