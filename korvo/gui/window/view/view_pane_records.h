// korvo/gui/window/view/view_pane_records.h — the second part of the view's record
// (view_records.h): the tabs and the panes. Made and dropped out of line, in view_pane_records.cpp,
// so that only that file builds these members.
#pragma once

#include <memory>
#include <optional>

#include "korvo/gui/window/panes/pane_frame_set.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/resize_batch.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/sidebar_state.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo_client/messages.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace terminal {
class PaneSurface;
}

struct ViewPaneRecords {
  // Makes the pane surface.
  ViewPaneRecords();
  ~ViewPaneRecords();
  ViewPaneRecords(const ViewPaneRecords&) = delete;
  ViewPaneRecords& operator=(const ViewPaneRecords&) = delete;

  FeedLists lists;
  TabStrip tab_strip;
  std::optional<korvo_client::surface::Surface> screen;
  std::optional<korvo_client::ShellSidebars> last_shell_layout;
  SidebarState sidebar;
  SplitterState splitters;
  korvo_client::predict::Predictor predictor;
  std::optional<LocalEchoFrame> echo_frame;
  WindowSize window_size{120, 40, 0, 0};
  ResizeBatch resize_batch;
  PaneFrameSet pane_frames;
  PaneFrameInputs pane_frames_inputs;
  PanePointer pointer;
  OverlayFlags overlays;
  std::shared_ptr<terminal::PaneSurface> pane_surface;
};

}  // namespace korvo::gui
