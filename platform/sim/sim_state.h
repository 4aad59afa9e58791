// The record of the simulated desktop: the window model's record (platform/wm/wm.h) and what only
// the simulated desktop has, in one value that Reset replaces.
//
// The model's fields (windows, queues, timers, hooks, log...) come first, from ModelState; the
// virtual clock's wait, the script and the system properties of the desktop follow, and each other
// sim file keeps its part in a sub-record of its own. Tests read and set fields here
// (State().events, State().messageBoxAutoAnswer...).
#pragma once

#include "platform/wm/wm.h"
#include "platform/wm/wm_backend.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tv::wm {} // namespace tv::wm
namespace tv::sim {
using namespace tv::wm;

// The geometry of the desktop's pop-up menus (sim.h describes them): every entry of one height.
constexpr int MENU_WIDTH = 200;
constexpr int MENU_BORDER = 2;
constexpr int MENU_ITEM_HEIGHT = 20;

// One step of the scripted user.
struct Action {
    std::string description;
    ModalKind needs = ModalKind::None; // a step that answers a modal loop names its kind
    std::function<void(ModalFrame*)> run;
};

// --- The sub-records of the other sim files -----------------------------------------------------

// Simulated applications (sim_apps.cpp).
struct AppsState {
    // The keyboard interface of an application's menu bar: Alt pressed alone and released with
    // no other key going down between (as the application retrieves its keys) is a tap of Alt,
    // which gives the menu bar the keys that follow until Escape, Alt or a click takes them back.
    struct MenuBar {
        bool altAlone = false; // Alt went down, and no other key since
        HWND active = nullptr; // the window whose menu bar has the keys
    };
    std::map<HWND, std::vector<std::string>> received; // what each window got, as Received shows
    // A notepad's edit box as it was when it closed: tests look at what it got (EditText).
    struct ClosedEdit {
        std::string text;
        std::size_t caret = 0;
    };
    std::map<HWND, ClosedEdit> closedEdits;
    TaskId nextTask = FIRST_APP_TASK;
    std::map<TaskId, MenuBar> menuBars;
};

// Windows made with CreateAppWindow (sim_scroll_window.cpp). Records are made afresh when a
// window is created, so a handle reused after a reset never shows an earlier window's messages.
struct CreatedWindowsState {
    struct Record {
        std::vector<std::string> received;
        std::map<std::pair<UINT, int>, int> scrolls; // (message, code) -> count
    };
    std::map<HWND, Record> records;
    TaskId nextTask = FIRST_CREATED_TASK;
};

// The disk and programs (sim_system.cpp).
struct SystemState {
    std::set<std::string> files; // full DOS paths, upper case
    std::string currentDirectory = "C:\\TAVRIN";
    std::vector<std::string> path; // the PATH's directories, in order
    int shellExecuteResult = 0;    // non-zero: what every ShellExecute returns
    std::vector<HWND> started;
    bool shortNames = true; // the disk keeps an 8.3 name of every long name
};

// What the program asked for in a GetOpenFileName.
struct OpenFileRequest {
    HWND owner = nullptr;
    std::string title;
    std::string initialDirectory;
    std::vector<std::string> filters; // descriptions and patterns, in order
    DWORD filterIndex = 0;
    DWORD flags = 0;
    DWORD fileBufferSize = 0;
    DWORD fileTitleBufferSize = 0;
};

// The open-file dialog and the program files of tasks (sim_common_dialogs.cpp).
struct CommonDialogState {
    OpenFileRequest lastRequest;
    std::map<TaskId, std::string> taskModules;
};

// --- The whole desktop --------------------------------------------------------------------------
struct DesktopState : ModelState {
    DWORD waitUntil = 0;
    bool waiting = false;
    std::deque<Action> script;

    // System properties a test can set before starting the program.
    DWORD version = 0x0A03;                        // Windows 3.10
    std::set<std::string> libraries{"TAVRIN.DLL"}; // names LoadLibrary finds (upper case)
    std::map<std::uintptr_t, std::string> loadedLibraries;
    bool helpBrowser = true;  // false: no browser can show the help (WinHelp fails)
    std::string lastHelpPage; // the page the last WinHelp call showed or tried to show
    // What the model's pop-up menus measure (the fixed geometry of sim.h unless a test sets
    // others, as a renderer's face would give them).
    MenuMetrics menuMetrics{MENU_WIDTH, MENU_BORDER, MENU_ITEM_HEIGHT, MENU_ITEM_HEIGHT};
    DialogMetrics dialogMetrics;  // what the dialogs' face measures: 8 by 16 unless a test sets it
    std::string clipboard;        // the system's clipboard: what edit boxes copied, what they paste
    std::string primarySelection; // what the user last selected in an edit box, what a middle
                                  // click pastes (X's PRIMARY)

    AppsState apps;
    CreatedWindowsState created;
    SystemState system;
    CommonDialogState commonDialogs;
};

DesktopState& State();

} // namespace tv::sim
