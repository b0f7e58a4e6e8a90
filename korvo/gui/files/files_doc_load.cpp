// korvo/gui/files/files_doc_load.cpp — reading the open document on a worker.
#include "korvo/gui/files/files_doc_load.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/image_kind.h"
#include "korvo/gui/files/load_preview.h"
#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/text_input/picker_query.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::files {
namespace {

using files::OpenDoc;
using korvo_ui::Context;

}  // namespace

// Makes a path the tab's open document at once, in a loading, kept or failed state, and starts a
// worker that reads the text or the picture. The worker sends its answer through the Files channel
// with the generation taken here. The document is stored before the job starts, so a refused start
// has a document to mark as failed.
void files_load_document_from(KorvoView& v, Context& cx, const std::string& path, bool svg_source,
                              const files::Machine& machine) {
  FilesView& files = v.pages.get<files::FilesView>();
  files::FilesTab& tab = files.tab;
  text_input::remember_recent(v.palette.quick_open, path);
  files.document = path;
  ++files.document_generation;
  auto host = remote_read_target(v, machine.endpoint());
  // Raised even if no host is found, so every load has its own number and a late answer to an
  // earlier load can be told from the current one.
  const std::uint32_t generation = ++tab.doc_generation;
  if (!host) {
    tab.doc = OpenDoc{.path = path,
                      .machine = machine,
                      .content = files::DocFailed{std::move(host.error())},
                      .generation = generation,
                      .svg_source = svg_source};
    return;
  }
  // Asking for the source overrides the kind that the path suggests, so the file is read as text.
  const files::ImageKind kind = svg_source ? files::ImageKind::None : files::image_kind(path);
  const bool reads_text = kind == files::ImageKind::None;
  std::optional<OpenDoc> old = std::exchange(tab.doc, std::nullopt);
  files::DocContent content = files::DocLoading{};
  std::optional<std::string> index_copy;
  if (old && old->path == path) {
    index_copy = std::move(old->index_copy);
    const bool was_text = old->text() != nullptr;
    const bool was_image =
        std::holds_alternative<std::shared_ptr<const files::DocImage>>(old->content);
    // Old content stays on show only if the answer will be of the same sort: text stays through a
    // text reload, but a picture gives way to DocLoading once its source is asked for. A failed
    // document also starts again at DocLoading.
    if ((was_text && reads_text) || (was_image && !reads_text)) content = std::move(old->content);
  }
  old.reset();
  tab.doc = OpenDoc{.path = path,
                    .machine = machine,
                    .content = std::move(content),
                    .index_copy = std::move(index_copy),
                    .generation = generation,
                    .svg_source = svg_source};
  std::expected<void, std::string> started;
  if (reads_text) {
    // The job owns its host, machine and path, so it touches nothing of the view while it runs. It
    // is mutable because it moves them on into load_document.
    started = jobs::start_job(v.results->files.tx, [host = *std::move(host), machine, path,
                                                    generation]() mutable {
      return jobs::load_document(std::move(host), std::move(machine), std::move(path), generation);
    });
  } else {
    // The picture is built on the worker and handed over behind a shared pointer to const, the
    // same form in which the document's content holds it.
    started = jobs::start_job(
        v.results->files.tx, [host = *std::move(host), machine, path, kind, generation] {
          auto image = std::make_shared<const files::DocImage>(
              files::DocImage{files::load_preview(jobs::host_of(host), path, kind)});
          return jobs::FilesMessage(jobs::PreviewLoaded{std::move(image), machine, generation});
        });
  }
  // With no worker there will be no answer, so the content must turn to a failure here or it would
  // stay loading for good. This also replaces any content kept from before.
  if (!started_or_toast(v, cx, started)) {
    tab.doc->content = files::DocFailed{std::string(jobs::kSpawnFailed)};
  }
}

}  // namespace korvo::gui::files
