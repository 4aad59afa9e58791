// The tracked pop-up menu of the window model, as its loop, the script's steps and a renderer see
// it.
#pragma once

#include "platform/wm/wm_internal.h"

#include <string>
#include <vector>

namespace tv::wm {

// One open menu of the tracked ones: the top menu or a submenu.
struct MenuLevel {
    HMENU menu = nullptr;
    RECT rect{};         // screen coordinates, frame included
    MenuMetrics metrics; // what its entries measure (the backend's MeasureMenu)
    int selected = -1;   // entry index, -1: none
};

// The menu being tracked: its loop, its open levels and what the user did.
struct MenuTracking {
    ModalFrame frame;
    UINT flags = 0;
    HWND owner = nullptr;
    HWND window = nullptr; // the menu's own window, which holds the capture
    HWND previousCapture = nullptr;
    std::vector<MenuLevel> levels; // top menu first
    bool armed = false;            // a tracking button went down inside the menu
    bool chosen = false;
    std::uintptr_t choice = 0;
};

const std::vector<Menu::Item>& ItemsOf(const MenuLevel& level);
// The rectangle of an entry of an open menu, in screen coordinates.
RECT EntryRect(const MenuLevel& level, int index);
// The entry's text whole, its part before a TAB, either with or without "&".
bool LabelMatches(const Menu::Item& item, const std::string& label);
// Sets the frame's description from the open levels and tells the backend what it shows.
void Describe(MenuTracking& t);
void Cancel(MenuTracking& t);
void Choose(MenuTracking& t, const Menu::Item& item);
// Closes the open menus deeper than depth (depth 0: every submenu).
void CloseBelow(MenuTracking& t, std::size_t depth);
// Escape: closes the deepest open menu (the top one: the menu ends without a choice).
void Escape(MenuTracking& t);
// Opens the submenu of the deepest menu's selected entry, selecting its first entry if asked.
void OpenSelected(MenuTracking& t, bool selectFirst);

} // namespace tv::wm
