/*
 * Turns a dropped arrow into a stored link and, for a real task, a request to the daemon.
 * add_board_link first rejects self-drops, repeats and cycles, then saves the canvas, and only
 * then calls spawn_board_request. The canvas is therefore written before the daemon answers, and a
 * refusal there leaves the link in place. The request runs as a job that owns copies of its data
 * and reports through the tasks channel.
 */
#include "korvo/gui/orchestration/board_links.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/orchestration/board_graph.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;

void toast_already_waits(KorvoView& v, korvo_ui::Context& cx, const std::string& waiting,
                         const std::string& on) {
  v.toasts.push(ToastLevel::Info, std::nullopt, fmt::format("{} already waits on {}", waiting, on),
                cx.app().now());
  cx.notify();
}

}  // namespace

void add_board_link(KorvoView& v, korvo_ui::Context& cx, const std::string& from,
                    const std::string& to) {
  if (from == to) return;
  const std::string machine = endpoint_key(tasks::task_scope_endpoint(v));
  const std::span<const Task> tasks = tasks::scope_task_list(v);
  orchestration::BoardStore& store = v.pages.get<tasks::TasksPageState>().board_store;
  store.load(v.config_dir);
  orchestration::MachineCanvas& canvas = store.canvas_for_machine(machine);
  const auto edges = orchestration::board_edges(tasks, canvas.links);
  const orchestration::Link link{from, to};
  // Both lists are searched because board_edges leaves out links that touch a card which is no
  // task. A stored link from A to "note-card" is found only in canvas.links, while a plain
  // dependency is found only in `edges`.
  const bool drawn = std::ranges::find(canvas.links, link) != canvas.links.end() ||
                     std::ranges::any_of(edges, [&](const orchestration::BoardEdge& e) {
                       return e.from == from && e.to == to;
                     });
  if (drawn) {
    toast_already_waits(v, cx, to, from);
    return;
  }
  // The walk starts at the new arrow's head and looks for its tail. With A to B present, a drop
  // from B onto A walks from A, reaches B and is refused.
  if (orchestration::link_reaches(edges, from, to)) {
    // The names are swapped against the call above: the refused drop from B onto A reports "B
    // already waits on A", the wait that exists.
    toast_already_waits(v, cx, from, to);
    return;
  }
  canvas.links.push_back(link);
  store.mark_dirty();
  store.save(v.config_dir, cx.app().now());
  cx.notify();
  auto head = std::ranges::find(tasks, to, &Task::id);
  if (head == tasks.end()) return;  // a card that is no task: the arrow lives on the canvas only
  // The request carries the full list, so the new id is added to a copy of the present deps: {"Z"}
  // plus A is sent as {"Z", "A"}. The task in the list itself is not changed here.
  std::vector<std::string> deps = head->deps;
  deps.push_back(from);
  spawn_board_request(v, cx, to, std::move(deps));
}

void spawn_board_request(KorvoView& v, korvo_ui::Context& cx, std::string task,
                         std::vector<std::string> deps) {
  // The target is worked out here, before the job starts, so the job never touches the view.
  // `mutable` lets the body move its captures out, which makes it a job to run once.
  auto job = [target = control_target(v, tasks::task_scope_endpoint(v)), task = std::move(task),
              deps = std::move(deps)]() mutable {
    return jobs::set_task_deps(std::move(target), std::move(task), std::move(deps));
  };
  started_or_toast(v, cx, jobs::start_job(v.results->tasks.tx, std::move(job)));
}

}  // namespace korvo::gui::orchestration
