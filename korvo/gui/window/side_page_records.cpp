/*
 * Allocates the page records as one heap object and returns its owning pointer together with the
 * individual records, so the records share one lifetime.
 */
#include <memory>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/window/changes_view_state.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/history_tab_state.h"
#include "korvo/gui/window/index_pages_state.h"
#include "korvo/gui/window/overview_page_state.h"
#include "korvo/gui/window/page_record_groups.h"
#include "korvo/gui/window/palette_state.h"
#include "korvo/gui/window/ports_tab_state.h"
#include "korvo/gui/window/process_page_state.h"

namespace korvo::gui {

struct SidePageRecords {
  ChangesView changes;
  HistoryTab history;
  FilesTab files;
  PortsTab ports;
  SearchPage search;
  StatsPage stats;
  OverviewPage overview;
  ProcessPage process;
  browser::BrowserTabs browser;
  session_view::SessionView session;
  PaletteState palette;
};

// The delete stands here because the struct is complete at this point; deleting through an
// incomplete type would not run the members' destructors.
void SidePageRecordsDelete::operator()(SidePageRecords* records) const { delete records; }

SidePages make_side_pages() {
  std::unique_ptr<SidePageRecords, SidePageRecordsDelete> owner(new SidePageRecords());
  // Taken before the move: designated initializers run in order, so owner is already empty when
  // .changes is read. Moving the pointer leaves the object at its address, which keeps this
  // reference valid.
  SidePageRecords& r = *owner;
  return SidePages{.owner = std::move(owner),
                   .changes = r.changes,
                   .history = r.history,
                   .files = r.files,
                   .ports = r.ports,
                   .search = r.search,
                   .stats = r.stats,
                   .overview = r.overview,
                   .process = r.process,
                   .browser = r.browser,
                   .session = r.session,
                   .palette = r.palette};
}

}  // namespace korvo::gui
