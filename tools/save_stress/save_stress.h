// tools/save_stress/save_stress.h — `korvo-save-stress`: a settings writer meant to be killed at
// a random moment, and the check that what it leaves behind is whole. Step k of the writer saves
// a settings record whose plain fields (settings.json) and window state (the ui_state document)
// both carry k, then two korvo.db documents carrying k in one transaction. The check reads the
// folder as the next start does and says which step each of the three stores holds.
// scripts/kill-stress drives both.
//   korvo-save-stress write DIR > said.txt &  sleep 0.05; kill -KILL $!
//   korvo-save-stress check DIR said.txt 0 0 0   # the steps the previous check found
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/settings.h"
#include "korvo_db/db.h"

namespace save_stress {

// The step each store holds; 0 is "never written by the writer" (no settings.json, the default
// window state, no documents).
struct Steps {
  std::uint64_t document = 0;  // the ui_state document
  std::uint64_t file = 0;      // settings.json
  std::uint64_t rows = 0;      // the writer's own pair of documents
  friend bool operator==(const Steps&, const Steps&) = default;
};

// The last "writing k" and "wrote k" lines of a writer's output.
struct Said {
  std::optional<std::uint64_t> writing;
  std::optional<std::uint64_t> wrote;
};

// The record of step `plain` for the settings.json fields and step `ui` for the window state;
// step 0 leaves that half at its defaults. Sizes vary with the step, so files grow and shrink.
korvo::settings::Settings record(std::uint64_t plain, std::uint64_t ui);

// The writer's output read back; a line that is neither form is an error.
std::expected<Said, std::string> read_said(std::string_view output);

// Where a kill after `said` may have left the stores that held `before` when the writer started:
// the name of that moment ("starting", "before-document", "document-only", "document-and-file",
// "after-rows", "between-steps"), or why `found` cannot be. A save writes the document, then
// settings.json, then the pair of documents, and the writer's first step is one past every store.
std::expected<std::string, std::string> judge(const Steps& before, const Said& said,
                                              const Steps& found);

// Reads `dir` as a start does (Settings::load) and gives the steps it holds, or the first fault:
// a warning logged by the load, a .bad copy, korvo.db unusable, settings.json or a document that
// is not exactly the text its step writes, window state that does not belong to one step.
std::expected<Steps, std::string> read_steps(const std::filesystem::path& dir);

// One step of the writer: Settings::save of record(k, k), then the pair of documents.
std::expected<void, std::string> write_step(const std::filesystem::path& dir, korvo_db::Db& db,
                                            std::uint64_t k);

// `write DIR`: steps one past what read_steps finds, forever, saying "writing k" before and
// "wrote k" after each one on `out`, flushed. `check DIR SAID DOC FILE ROWS`: read_steps, then
// judge against the steps the previous check found; prints "ok DOC FILE ROWS TEMPS MOMENT",
// TEMPS being the hidden *.tmp files in DIR, or "fail REASON". Exit status 0, 1 for a fault or
// a writer that could not go on, 2 for a usage error.
int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace save_stress
