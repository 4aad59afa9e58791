// Menus of the window model as records: system menus, pop-up menus and their items
// (tracked pop-up menus: wm_menu.cpp).
#include "platform/text.h"
#include "platform/wm/wm_internal.h"

namespace tv::wm {

HMENU NewMenu(bool isSystem) {
    HMENU handle = reinterpret_cast<HMENU>(NewHandle());
    Menu menu;
    menu.isSystem = isSystem;
    Model().menus[reinterpret_cast<std::uintptr_t>(handle)] = std::move(menu);
    return handle;
}

Menu* FindMenu(HMENU handle) {
    auto it = Model().menus.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == Model().menus.end() || it->second.destroyed) return nullptr;
    return &it->second;
}

std::vector<std::string> MenuLabels(HMENU handle) {
    std::vector<std::string> labels;
    if (Menu* menu = FindMenu(handle))
        for (const auto& item : menu->items) {
            if (item.flags & MF_SEPARATOR)
                labels.push_back("-");
            else if (item.flags & MF_POPUP)
                labels.push_back(">" + item.text);
            else
                labels.push_back(item.text);
        }
    return labels;
}

} // namespace tv::wm

namespace tv {
using namespace wm;
namespace {

// The standard system menu of an overlapped window with a system-menu box, as the system names
// its items in the language's code page.
std::vector<Menu::Item> EnglishSystemMenu() {
    return {{MF_STRING, SC_RESTORE, nullptr, "&Restore"},
            {MF_STRING, SC_MOVE, nullptr, "&Move"},
            {MF_STRING, SC_SIZE, nullptr, "&Size"},
            {MF_STRING, SC_MINIMIZE, nullptr, "Mi&nimize"},
            {MF_STRING, SC_MAXIMIZE, nullptr, "Ma&ximize"},
            {MF_SEPARATOR, 0, nullptr, ""},
            {MF_STRING, SC_CLOSE, nullptr, "&Close\tAlt+F4"},
            {MF_SEPARATOR, 0, nullptr, ""},
            {MF_STRING, SC_TASKLIST, nullptr, "S&witch To...\tCtrl+Esc"}};
}

// Code page 932: 元のサイズに戻す, 移動, サイズ変更, アイコン化, 最大化, 閉じる, タスク リスト.
std::vector<Menu::Item> JapaneseSystemMenu() {
    return {{MF_STRING, SC_RESTORE, nullptr,
             "\x8c\xb3\x82\xcc\x83\x54\x83\x43\x83\x59\x82\xc9\x96\xdf\x82\xb7(&R)"},
            {MF_STRING, SC_MOVE, nullptr, "\x88\xda\x93\xae(&M)"},
            {MF_STRING, SC_SIZE, nullptr, "\x83\x54\x83\x43\x83\x59\x95\xcf\x8d\x58(&S)"},
            {MF_STRING, SC_MINIMIZE, nullptr, "\x83\x41\x83\x43\x83\x52\x83\x93\x89\xbb(&N)"},
            {MF_STRING, SC_MAXIMIZE, nullptr, "\x8d\xc5\x91\xe5\x89\xbb(&X)"},
            {MF_SEPARATOR, 0, nullptr, ""},
            {MF_STRING, SC_CLOSE, nullptr, "\x95\xc2\x82\xb6\x82\xe9(&C)\tAlt+F4"},
            {MF_SEPARATOR, 0, nullptr, ""},
            {MF_STRING, SC_TASKLIST, nullptr,
             "\x83\x5e\x83\x58\x83\x4e \x83\x8a\x83\x58\x83\x67(&W)...\tCtrl+Esc"}};
}

} // namespace

HMENU GetSystemMenu(HWND window, BOOL revert) {
    Window* w = Find(window);
    if (!w) return nullptr;
    if (!w->systemMenu || revert) {
        if (w->systemMenu) DestroyMenu(w->systemMenu);
        HMENU menu = NewMenu(true);
        Menu* m = FindMenu(menu);
        m->items = ActiveCodePage() == 932 ? JapaneseSystemMenu() : EnglishSystemMenu();
        w->systemMenu = menu;
    }
    return w->systemMenu;
}

HMENU CreatePopupMenu() {
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = FindMenu(menu);
    if (!m) {
        Log("destroymenu of a menu that does not exist");
        return FALSE;
    }
    m->destroyed = true;
    Model().destroyedMenus.push_back(menu);
    for (const auto& item : m->items)
        if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubmenu, const char* text) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    Menu::Item item;
    item.flags = flags;
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    else
        item.id = idOrSubmenu;
    item.text = (flags & MF_SEPARATOR) || !text ? "" : text;
    m->items.push_back(item);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size()) return FALSE;
        m->items.erase(m->items.begin() + position);
        return TRUE;
    }
    for (auto it = m->items.begin(); it != m->items.end(); ++it)
        if (!(it->flags & MF_POPUP) && it->id == position) {
            m->items.erase(it);
            return TRUE;
        }
    return FALSE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

} // namespace tv
