/*
 * Hands a transcript read to a background job and wraps that start in a callable that holds its
 * own sender.
 */
#include "korvo/gui/session_view/transcript_loader.h"

#include <utility>

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/topic.h"

namespace korvo::gui::session_view {

std::expected<void, std::string> spawn_loader(
    LoadRequest request, const korvo_client::channel::Sender<jobs::OverviewMessage>& tx) {
  // The job is mutable because it moves the remote and the path out of its own copy of the
  // request.
  return jobs::start_job(tx, [request = std::move(request)]() mutable {
    return jobs::load_transcript(std::move(request.remote), std::move(request.path), request.agent,
                                 request.limit);
  });
}

LoaderStart transcript_loader(const korvo_client::channel::Sender<jobs::OverviewMessage>& tx) {
  return [tx](LoadRequest request) { return spawn_loader(std::move(request), tx); };
}

}  // namespace korvo::gui::session_view
