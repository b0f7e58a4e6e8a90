// tools/jobs/changes_job_table.cpp — the changes, notes and history jobs of `korvo-jobs`.
#include "tools/jobs/job_table.h"

#include "korvo/gui/jobs/changes_jobs.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/history_jobs.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/host_jobs.h"
#include "tools/jobs/job_words.h"
#include "tools/jobs/message_text.h"

namespace korvo::tools::jobs {
namespace {

namespace jobs = korvo::gui::jobs;
using T = jobs::ControlTarget;

}  // namespace

// Each entry holds the least and most words after the job's name, and its run. The caller checks
// the count first, so the runs index their words without checks of their own. insert() keeps an
// entry already in the table, so a name used by another topic would not be replaced.
void add_changes_jobs(JobTable& table) {
  table.insert({
      {"stage",
       {2, 64,
        [](T, const Args& a) {
          // The first word is the repository and the rest are paths; the minimum of two words
          // ensures at least one path. The control target is ignored and none is passed on.
          return changes_text(jobs::stage_entries(std::nullopt, a[0], Args(a.begin() + 1, a.end()), false));
        }}},
      {"unstage",
       {2, 64,
        [](T, const Args& a) {
          // The same call as for stage; only the last flag turns it round.
          return changes_text(jobs::stage_entries(std::nullopt, a[0], Args(a.begin() + 1, a.end()), true));
        }}},
      {"discard",
       {2, 64,
        [](T, const Args& a) {
          return changes_text(jobs::discard_changes(std::nullopt, a[0], Args(a.begin() + 1, a.end()), false));
        }}},
      {"discard-untracked",
       {2, 64,
        [](T, const Args& a) {
          // The flag alone separates this from discard, so the two must not be swapped.
          return changes_text(jobs::discard_changes(std::nullopt, a[0], Args(a.begin() + 1, a.end()), true));
        }}},
      {"changes",
       {0, 1,
        [](T t, const Args& a) -> std::optional<std::string> {
          // Any word but "rescan" is refused, so below a word being present is enough to mean a
          // rescan.
          if (!a.empty() && a[0] != "rescan") return std::nullopt;
          return changes_text(jobs::refresh_changes(t, !a.empty()));
        }}},
      {"hunks",
       {2, 3,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto l = layer(a[0]);
          if (!l) return std::nullopt;
          // Without OLD_PATH the path stands for both: "hunks LAYER a.txt" passes a.txt twice.
          return changes_text(jobs::file_hunks(t, *l, a[1], a.size() == 3 ? a[2] : a[1]));
        }}},
      {"text",
       {2, 3,
        [](T, const Args& a) -> std::optional<std::string> {
          if (a.size() == 3 && a[2] != "staged") return std::nullopt;
          // The flag is true when "staged" was not given, the reverse of the word.
          return changes_text(jobs::file_text(std::nullopt, a[0], a[1], a.size() == 2));
        }}},
      {"note-add",
       {5, 5,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto l = layer(a[1]);
          auto line = pid_number(a[2]);
          auto kind = note_kind(a[3]);
          // All three words are read before the job starts, so one that does not read adds no
          // note.
          if (!l || !line || !kind) return std::nullopt;
          return changes_text(jobs::add_note(t, a[0], *l, {*line, *line, true}, *kind, a[4]));
        }}},
      {"note-edit",
       {2, 2, [](T t, const Args& a) { return changes_text(jobs::edit_note(t, a[0], a[1])); }}},
      {"note-remove", {1, 1, [](T t, const Args& a) { return changes_text(jobs::remove_note(t, a[0])); }}},
      {"note-resolve",
       {1, 1, [](T t, const Args& a) { return changes_text(jobs::resolve_note(t, a[0], true)); }}},
      {"note-reopen",
       {1, 1, [](T t, const Args& a) { return changes_text(jobs::resolve_note(t, a[0], false)); }}},
      {"note-send",
       {2, 64,
        [](T t, const Args& a) {
          // With only AGENT and LABEL this stays none, which is not the same as an empty list of
          // ids.
          std::optional<Args> ids;
          if (a.size() > 2) ids = Args(a.begin() + 2, a.end());
          return changes_text(jobs::send_notes(t, a[0], a[1], std::move(ids)));
        }}},
      {"history",
       {0, 1,
        [](T t, const Args& a) -> std::optional<std::string> {
          // No word means 50. A word that is not a number gives none and ends in the usage text,
          // not in the default.
          auto limit = a.empty() ? std::optional<std::uint32_t>(50) : pid_number(a[0]);
          if (!limit) return std::nullopt;
          return history_text(jobs::history_status(t, *limit));
        }}},
      {"commit",
       {1, 1,
        [](T t, const Args& a) {
          return history_text(jobs::commit_contents(t, jobs::HostTarget{}, a[0]));
        }}},
  });
}

}  // namespace korvo::tools::jobs
