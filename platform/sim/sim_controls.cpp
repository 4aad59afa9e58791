// The standard controls of the simulated desktop, as the dialogs rely on them.
#include "platform/sim/sim.h"

#include <algorithm>

namespace tv::sim {

namespace {
constexpr std::uint32_t LBS_SORT = 0x0002;
constexpr std::uint32_t CBS_SORT = 0x0100;

LRESULT AddItem(Window& w, const char* text, bool sorted) {
    std::string item = text ? text : "";
    auto position = w.listItems.end();
    if (sorted)
        position =
            std::find_if(w.listItems.begin(), w.listItems.end(), [&](const std::string& other) {
                return lstrcmpi(other.c_str(), item.c_str()) > 0;
            });
    position = w.listItems.insert(position, item);
    return position - w.listItems.begin();
}

LRESULT GetItem(Window& w, WPARAM index, LPARAM out, LRESULT error) {
    if (index >= w.listItems.size()) return error;
    if (out)
        std::copy_n(w.listItems[index].c_str(), w.listItems[index].size() + 1,
                    reinterpret_cast<char*>(out));
    return static_cast<LRESULT>(w.listItems[index].size());
}

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return LB_ERR;
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case LB_ADDSTRING:
        return AddItem(*w, text, (w->style & LBS_SORT) != 0);
    case LB_INSERTSTRING: {
        size_t index = static_cast<int>(wParam) < 0 ? w->listItems.size() : wParam;
        if (index > w->listItems.size()) return LB_ERR;
        w->listItems.insert(w->listItems.begin() + static_cast<long>(index), text ? text : "");
        return static_cast<LRESULT>(index);
    }
    case LB_DELETESTRING:
        if (wParam >= w->listItems.size()) return LB_ERR;
        w->listItems.erase(w->listItems.begin() + static_cast<long>(wParam));
        if (w->listSelection >= static_cast<int>(w->listItems.size())) w->listSelection = -1;
        return static_cast<LRESULT>(w->listItems.size());
    case LB_RESETCONTENT:
        w->listItems.clear();
        w->listSelection = -1;
        return 0;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(w->listItems.size());
    case LB_GETTEXT:
        return GetItem(*w, wParam, lParam, LB_ERR);
    case LB_GETTEXTLEN:
        return GetItem(*w, wParam, 0, LB_ERR);
    case LB_GETCURSEL:
        return w->listSelection;
    case LB_SETCURSEL:
        if (static_cast<int>(wParam) < 0 || wParam >= w->listItems.size()) {
            w->listSelection = -1;
            return LB_ERR;
        }
        w->listSelection = static_cast<int>(wParam);
        return w->listSelection;
    case LB_FINDSTRINGEXACT:
        for (size_t i = 0; i < w->listItems.size(); ++i)
            if (lstrcmpi(w->listItems[i].c_str(), text ? text : "") == 0)
                return static_cast<LRESULT>(i);
        return LB_ERR;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return CB_ERR;
    switch (message) {
    case CB_ADDSTRING:
        return AddItem(*w, reinterpret_cast<const char*>(lParam), (w->style & CBS_SORT) != 0);
    case CB_RESETCONTENT:
        w->listItems.clear();
        w->listSelection = -1;
        return 0;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(w->listItems.size());
    case CB_GETLBTEXT:
        return GetItem(*w, wParam, lParam, CB_ERR);
    case CB_GETCURSEL:
        return w->listSelection;
    case CB_SETCURSEL:
        if (static_cast<int>(wParam) < 0 || wParam >= w->listItems.size()) {
            w->listSelection = -1;
            return CB_ERR;
        }
        w->listSelection = static_cast<int>(wParam);
        w->title = w->listItems[wParam];
        return w->listSelection;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    if (message == BM_GETCHECK) return w->checked;
    if (message == BM_SETCHECK) {
        w->checked = static_cast<int>(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
    case EM_LIMITTEXT:
        w->textLimit = static_cast<int>(wParam);
        return 0;
    case WM_CHAR: {
        unsigned char c = static_cast<unsigned char>(wParam);
        if (c == '\b') {
            if (!w->title.empty()) w->title.pop_back();
        } else if (c >= 0x20 &&
                   (w->textLimit == 0 || static_cast<int>(w->title.size()) < w->textLimit)) {
            w->title += static_cast<char>(c);
        }
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterControl(const char* name, WNDPROC_T proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    D().classes[upper] = wc;
}
} // namespace

void RegisterStandardControls() {
    RegisterControl("ListBox", ListBoxProc);
    RegisterControl("ComboBox", ComboBoxProc);
    RegisterControl("Button", ButtonProc);
    RegisterControl("Edit", EditControlProc);
    RegisterControl("Static", StaticProc);
}

} // namespace tv::sim
