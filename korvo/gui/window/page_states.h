// korvo/gui/window/page_states.h — the records of the window's pages that the constructor
// creates, in its order. Each page's own code gives its record its fields; until then a record is
// empty and its page draws nothing.
#pragma once

namespace korvo::gui {

struct HomeState {
  bool open = false;  // the home page is on show
};
struct ChatPageState {};
struct TaskCompose {};
struct ChangesView {};
struct HistoryTab {};
struct FilesTab {};
struct NoteStore {};
struct GithubPage {};
struct BrowserTabs {};
struct MissionState {};

struct PageStates {
  HomeState home;
  ChatPageState chat;
  MissionState mission;
  TaskCompose task_compose;
  ChangesView changes;
  HistoryTab history;
  FilesTab files;
  NoteStore notes;
  GithubPage github;
  BrowserTabs browser;
};

}  // namespace korvo::gui
