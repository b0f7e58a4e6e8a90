// korvo/gui/session_view/transcript_loader.h — the window's loader start: one background job per
// read (jobs::load_transcript) whose reply goes out on the overview topic, where the tick takes
// it to the session page.
//   state.poll_earlier(transcript_loader(view.results->overview.tx));
#pragma once

#include <expected>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo_client/channel.h"

namespace korvo::gui::session_view {

// Starts the read on its own detached thread with owned copies of the request; the error is the
// refused thread's.
std::expected<void, std::string> spawn_loader(
    LoadRequest request, const korvo_client::channel::Sender<jobs::OverviewMessage>& tx);

// A LoaderStart that calls spawn_loader with a clone of `tx`.
LoaderStart transcript_loader(const korvo_client::channel::Sender<jobs::OverviewMessage>& tx);

}  // namespace korvo::gui::session_view
