// tools/jobs/message_text.cpp — the texts of the topic messages, one visit per topic.
#include "tools/jobs/message_text.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <vector>

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo_client/overloaded.h"

namespace korvo::tools::jobs {
namespace {

namespace jobs = korvo::gui::jobs;

// Turns each topic message into the text the command prints. A message is a variant, and each
// public function visits it with one lambda per outcome type, so an alternative that no lambda
// accepts fails to compile. Failures start with "error: " and carry the reason; the two helpers
// below do this for outcomes that hold an optional error and for those that hold a value or an
// error. The functions share no state and only read the message.
std::string error_or(const std::optional<std::string>& error, std::string ok) {
  return error ? "error: " + *error : std::move(ok);
}

// `f` runs only when the outcome holds a value, so it can use its argument unchecked. Callers name
// T themselves, because a lambda cannot be deduced as a `std::function` parameter.
template <class T>
std::string error_or_text(const jobs::Outcome<T>& o, const std::function<std::string(const T&)>& f) {
  return o ? f(*o) : "error: " + o.error();
}

}  // namespace

std::string pane_text(const jobs::PaneMessage& m) {
  return std::visit(korvo_client::Overloaded{
                        [](const jobs::PaneOutcome& o) {
                          // The first one present wins: error, then notice, then name, then
                          // "done". With no error or notice and the name "build", the text is
                          // "build".
                          return error_or(o.error, o.notice ? *o.notice : o.name.value_or("done"));
                        },
                        [](const jobs::WorktreeListOutcome& o) {
                          // Must return before the loop, as a failed outcome has no list to
                          // dereference.
                          if (!o.worktrees) return "error: " + o.worktrees.error();
                          std::vector<std::string> paths;
                          for (const auto& w : *o.worktrees) paths.push_back(w.path);
                          // Two paths /a and /b with no worktree chosen print "/a", "/b" and
                          // "worktree: none" on three lines. An empty list still leaves its blank
                          // first line.
                          return fmt::format("{}\nworktree: {}", fmt::join(paths, "\n"),
                                             o.worktree.value_or("none"));
                        },
                        [](const jobs::WorktreeDeleteNotice& o) {
                          // `confirm` separates a question from a refusal. A refusal adds what
                          // holds the worktree after a second colon, and the colon stays when
                          // `in_use` is absent.
                          if (o.confirm) return "confirm: " + o.notice;
                          return "error: " + o.notice + ": " + o.in_use.value_or("");
                        },
                    },
                    m);
}

// In an ActionOutcome `text` holds the wording for success and failure alike; `error` only decides
// whether the prefix is added.
std::string tasks_text(const jobs::TasksMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::ActionOutcome& o) { return (o.error ? "error: " : "") + o.text; },
          [](const jobs::TaskRows& o) {
            if (!o.rows) return "error: " + o.rows.error();
            std::vector<std::string> ids;
            for (const auto& t : o.rows->tasks) ids.push_back(t.id + " " + t.title);
            // The two counts come from the outcome's own fields and not from the length of the
            // list. Open 2, total 5 gives "2 open of 5", then one "id title" line per task.
            return fmt::format("{} open of {}\n{}", o.rows->open, o.rows->total,
                               fmt::join(ids, "\n"));
          },
          [](const jobs::FolderPatterns& o) {
            if (!o.patterns) return "error: " + o.patterns.error();
            return fmt::format("{}", fmt::join(*o.patterns, "\n"));
          },
      },
      m);
}

std::string overview_text(const jobs::OverviewMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::ReplyLookup& o) {
            return o.reply ? o.reply->text : "error: " + o.reply.error();
          },
          [](const jobs::ActionOutcome& o) { return (o.error ? "error: " : "") + o.text; },
          [](const jobs::TranscriptLoaded& o) {
            // Only the number of entries is printed, never their content.
            return o.transcript ? fmt::format("{} entries", o.transcript->entries.size())
                                : "error: " + o.transcript.error();
          },
          [](const jobs::OverviewRefreshed& o) {
            // The lambda is generic because it serves both lists, and each is judged by itself:
            // three pulls and an issues failure "offline" print "pulls 3" and "issues error:
            // offline". One failed list therefore does not hide the other.
            auto count = [](const auto& list) {
              return list ? fmt::format("{}", list->size()) : "error: " + list.error();
            };
            return fmt::format("pulls {}\nissues {}", count(o.pulls), count(o.issues));
          },
      },
      m);
}

std::string changes_text(const jobs::ChangesMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::ChangeListed& o) {
            return error_or_text<jobs::ChangesWithNotes>(o.list, [](const auto& l) {
              std::vector<std::string> paths;
              for (const auto& f : l.changes.files) paths.push_back(f.status + " " + f.path);
              // A repo /src/app with one modified file a.txt and no notes prints "/src/app", "M
              // a.txt" and "0 notes". Without files the middle line is blank.
              return fmt::format("{}\n{}\n{} notes", l.changes.repo, fmt::join(paths, "\n"),
                                 l.notes.size());
            });
          },
          [](const jobs::HunksLoaded& o) {
            return error_or_text<korvo_client::diff::FileDiff>(o.diff, [](const auto& d) {
              // Flattens the hunks in order, each header followed by its lines, so the join puts
              // one newline between any two lines and none at the end.
              std::vector<std::string> lines;
              for (const auto& h : d.hunks) {
                lines.push_back(h.header);
                for (const auto& l : h.lines) lines.push_back(l.text);
              }
              return fmt::format("{}", fmt::join(lines, "\n"));
            });
          },
          [](const jobs::TextLoaded& o) {
            return error_or_text<korvo_client::read::TextFile>(
                o.text, [](const auto& t) { return t.text; });
          },
          [](const jobs::NoteOutcome& o) { return (o.error ? "error: " : "") + o.text; },
          [](const jobs::StageOutcome& o) { return o.error ? "error: " + *o.error : "done"; },
      },
      m);
}

std::string history_text(const jobs::HistoryMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::HistoryStatus& o) {
            return error_or_text<jobs::StatusWithLog>(o.status, [](const auto& s) {
              std::vector<std::string> commits;
              for (const auto& c : s.commits) commits.push_back(c.sha + " " + c.subject);
              // A branch without commits still ends in the newline that precedes the list.
              return fmt::format("{}\n{}", s.status.branch, fmt::join(commits, "\n"));
            });
          },
          [](const jobs::CommitShown& o) {
            return error_or_text<korvo_client::commit::CommitView>(o.commit, [](const auto& c) {
              std::vector<std::string> files;
              for (const auto& f : c.files) files.push_back(f.status + " " + f.path);
              return fmt::format("{} {}\n{}", c.hash, c.message, fmt::join(files, "\n"));
            });
          },
      },
      m);
}

std::string ports_text(const jobs::PortsMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::Listing& o) {
            return error_or_text<std::vector<korvo_client::ports::ListeningPort>>(
                o.ports, [](const auto& ports) {
                  std::vector<std::string> rows;
                  // One row per port, such as "8080 node"; no ports at all gives an empty text.
                  for (const auto& p : ports) rows.push_back(fmt::format("{} {}", p.port, p.process));
                  return fmt::format("{}", fmt::join(rows, "\n"));
                });
          },
          [](const jobs::Forwarded& o) {
            // `o.port` is the port that was asked for, and `local_port` comes from the result, so
            // the two may differ. The result may be read only after the check.
            return o.result ? fmt::format("forwarded {} to {}", o.port, o.result->local_port)
                            : "error: " + o.result.error();
          },
          [](const jobs::Abandoned& o) { return fmt::format("error: gave up on {}", o.port); },
          [](const jobs::Killed& o) {
            // The wording promises only that the process was asked to stop, not that it has ended.
            return o.result ? fmt::format("asked {} on port {} to stop", o.command, o.port)
                            : "error: " + o.result.error();
          },
      },
      m);
}

}  // namespace korvo::tools::jobs
