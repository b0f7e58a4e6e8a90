/*
 * Changes a repository's index and working tree by running one git command per request on the
 * chosen host. The flag of each job picks the command, and `git::run` gets the paths apart from
 * the fixed arguments, with a fallback text for the error. Its result then becomes a
 * `StageOutcome` that names the action, so the receiver can tell which request it answers.
 */
#include "korvo/gui/jobs/host_jobs.h"

#include <utility>

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo_client/git.h"

namespace korvo::gui::jobs {
namespace {

StageOutcome outcome_of(StageAction action, std::expected<void, std::string> done) {
  if (!done) return StageOutcome{action, std::move(done.error())};
  return StageOutcome{action, std::nullopt};
}

}  // namespace

ChangesMessage stage_entries(HostTarget host, std::string repository,
                             std::vector<std::string> paths, bool staged) {
  namespace git = korvo_client::git;
  if (staged) {
    // The "--" ends the options, so a file named "-rf" is not read as flags, and
    // `--literal-pathspecs` keeps "a*b" from also matching "a1b". The other commands here need
    // both for the same reason.
    return outcome_of(StageAction::Unstage,
                      git::run(host_of(host), repository,
                               {"--literal-pathspecs", "reset", "-q", "--"}, paths,
                               "couldn't unstage the file"));
  }
  return outcome_of(StageAction::Stage,
                    git::run(host_of(host), repository, {"--literal-pathspecs", "add", "-A", "--"},
                             paths, "couldn't stage the file"));
}

ChangesMessage discard_changes(HostTarget host, std::string repository,
                               std::vector<std::string> paths, bool untracked) {
  namespace git = korvo_client::git;
  constexpr char kFallback[] = "couldn't discard the changes";
  // `checkout` restores from the index, so staged edits survive. It cannot remove files git
  // doesn't track, which is why those go through `clean`, where `-d` extends it to folders.
  return outcome_of(
      StageAction::Discard,
      untracked ? git::run(host_of(host), repository,
                           {"--literal-pathspecs", "clean", "-f", "-d", "-q", "--"}, paths,
                           kFallback)
                : git::run(host_of(host), repository,
                           {"--literal-pathspecs", "checkout", "-q", "--"}, paths, kFallback));
}

}  // namespace korvo::gui::jobs
