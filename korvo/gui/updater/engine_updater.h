// korvo/gui/updater/engine_updater.h — the window's self-updater on the update engine, behind the
// Updater port: checks, downloads (progress sampled every 120 ms), verifies and installs on
// workers, and changes state only on the UI thread, telling its observer after each change.
// Every failure reads "<engine text> (source: <feed URL>)". A reload drops the task in flight:
// its result is discarded once it ends, and a dropped download's file goes with it.
//   ports.updaters = engine_updater_factory(ui);
//   auto updater = ports.updaters->make(feed);  updater->check();
#pragma once

#include <functional>
#include <memory>

#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/shell/ports.h"

namespace korvo_ui {
class App;
}  // namespace korvo_ui

namespace korvo::gui::updater {

// The engine configuration a feed gives: current_release, or the tests' own.
using EngineFor = std::function<EngineConfig(const FeedConfig&)>;

// `app` outlives the updaters.
std::shared_ptr<Updater> make_engine_updater(korvo_ui::App& app, const FeedConfig& feed,
                                             EngineFor engine_for = current_release);
std::shared_ptr<UpdaterFactory> engine_updater_factory(korvo_ui::App& app);

}  // namespace korvo::gui::updater
