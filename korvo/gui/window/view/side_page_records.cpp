/*
 * Keeps the state of all the side pages in one heap record and hands it out as a SidePages, which
 * owns the record and gives access to each page by name.
 */
#include <memory>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/process/process_page_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/view/page_record_groups.h"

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

// Defined where the record is a complete type: deleting it through a mere forward declaration
// would not run the members' destructors.
void SidePageRecordsDelete::operator()(SidePageRecords* records) const { delete records; }

SidePages make_side_pages() {
  std::unique_ptr<SidePageRecords, SidePageRecordsDelete> owner(new SidePageRecords());
  // Designated initialisers run in order, so `owner` is already empty when `.changes` is read. `r`
  // stays valid, as moving the pointer does not move the record.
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
