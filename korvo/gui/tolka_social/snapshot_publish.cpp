// Publishing a change of the chat snapshot (publishers.h): the one place that copies, compares
// and swaps the whole snapshot, which every publisher goes through.
#include "korvo/gui/tolka_social/publishers.h"

#include <memory>
#include <mutex>
#include <utility>

namespace korvo::gui::tolka_social {

bool publish_locked(SocialState& locked, SnapshotChange change) {
  SocialSnapshot copy = *locked.snapshot;
  change(copy);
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
