// Publishing a change of the chat snapshot (publishers.h): the one place that copies, compares
// and swaps the whole snapshot, which every publisher goes through. The sidebar's lists are
// derived here, so that no publisher can leave them behind its rows.
#include "korvo/gui/tolka_social/publishers.h"

#include <memory>
#include <mutex>
#include <utility>

#include "korvo/gui/tolka_social/sidebar_lists.h"

namespace korvo::gui::tolka_social {

bool publish_locked(SocialState& locked, SnapshotChange change) {
  SocialSnapshot copy = *locked.snapshot;
  change(copy);
  derive_sidebar_lists(copy);
  if (copy == *locked.snapshot) return false;
  locked.snapshot = std::make_shared<const SocialSnapshot>(std::move(copy));
  ++locked.generation;
  return true;
}

bool publish(SocialState& state, SnapshotChange change) {
  std::scoped_lock lock(state.mu);
  return publish_locked(state, change);
}

}  // namespace korvo::gui::tolka_social
