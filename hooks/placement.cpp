// Window placement: new main windows noted by the call-window-procedure hook, moved on their
// second tick to the position saved for their application.
#include "hooks/hooks.h"

#include "commands/exec.h"
#include "context/program.h"
#include "store/pair_list.h"
#include "platform/text.h"

#include <cstring>

namespace tv {

PlacementSlot PlacementSlots[PLACEMENT_SLOT_COUNT];
WORD PlacementCount = 0;

namespace {
constexpr int TITLE_SIZE = 256;
constexpr int VALUE_COPY_SIZE = 256;       // the copy of an application's value: 255 bytes at most
constexpr int WINDOWPLACEMENT_LENGTH = 22; // the record's length as Windows 3.1 defines it

// The first count comma-separated fields of text, empty fields skipped; fields end at a comma
// or at the end of the text. Returns how many were found (at most count).
int SplitFields(char* text, char** fields, int count) {
    int found = 0;
    char* p = text;
    while (found < count) {
        while (*p == ',')
            ++p;
        if (!*p) break;
        fields[found++] = p;
        while (*p && *p != ',')
            ++p;
        if (*p) *p++ = '\0';
    }
    return found;
}
} // namespace

LRESULT CALLWNDPROC(int code, WPARAM wParam, LPARAM lParam) {
    // Runs for every sent message in the system: only a WM_CREATE of a qualifying window does
    // more than these tests.
    if (code >= 0 && lParam) {
        const CWPSTRUCT* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (record->message == WM_CREATE && IsWindow(record->hwnd)) {
            std::uint32_t style =
                static_cast<std::uint32_t>(GetWindowLong(record->hwnd, GWL_STYLE));
            if ((style & (WS_BORDER | WS_DLGFRAME)) && !(style & (WS_POPUP | WS_CHILD))) {
                int slot = ClaimPlacementSlot();
                if (slot >= 0) {
                    PlacementSlots[slot].window = record->hwnd;
                    PlacementSlots[slot].countdown = 2;
                }
            }
        }
    }
    return DefHookProc(code, wParam, lParam, &CallWndProcHookChain);
}

int ClaimPlacementSlot() {
    if (PlacementCount >= PLACEMENT_SLOT_COUNT) return -1;
    for (int i = 0; i < PLACEMENT_SLOT_COUNT; ++i)
        if (PlacementSlots[i].countdown == 0) {
            ++PlacementCount;
            return i;
        }
    return -1;
}

void PlacementTick() {
    if (PlacementCount == 0) return;
    for (PlacementSlot& slot : PlacementSlots) {
        if (slot.countdown == 0) continue;
        if (--slot.countdown != 0) continue;
        if (IsWindow(slot.window)) {
            char title[TITLE_SIZE];
            GetWindowText(slot.window, title, sizeof title);
            const char* value = FindValue(&AppTable, title);
            if (value && value[0] && value[1] == 'M') PlaceNewWindow(title, slot.window);
        }
        slot.window = nullptr;
        if (PlacementCount > 0) --PlacementCount;
    }
}

// A number beyond the 16-bit range is held at its limit rather than wrapped, so a hand-edited huge
// value never changes its sign.
int PositionNumber(const char* text) {
    return static_cast<int>(
        ScanSignedNumber(text, {-32768, 32767, Overflow::Saturate, Blanks::SpaceAndTab}));
}

BOOL ENUMPROC3(HWND window, LPARAM rectangle) {
    const RECT* wanted = reinterpret_cast<const RECT*>(rectangle);
    RECT rect;
    if (GetWindowRect(window, &rect) && rect.left == wanted->left && rect.top == wanted->top) {
        FoundWindow = window;
        return 0;
    }
    return 1;
}

void PlaceNewWindow(const char* title, HWND window) {
    const char* value = FindValue(&AppTable, title);
    if (!value) return;
    char copy[VALUE_COPY_SIZE];
    CopyText(copy, value, sizeof copy);
    if (lstrlen(copy) < 2) return;
    char* fields[4];
    if (SplitFields(copy + 2, fields, 4) < 4) return;
    RECT target{PositionNumber(fields[0]), PositionNumber(fields[1]), PositionNumber(fields[2]),
                PositionNumber(fields[3])};

    // Cascade past windows whose top-left corner is already there. The corner moves on strictly,
    // so each window can stop it at most once and the search ends.
    int h = GetSystemMetrics(SM_CYCAPTION);
    if (h < 1) h = 1;
    WNDENUMPROC_T enumerate = reinterpret_cast<WNDENUMPROC_T>(
        MakeProcInstance(reinterpret_cast<FARPROC>(ENUMPROC3), ProgramInstance));
    FoundWindow = nullptr;
    EnumWindows(enumerate, reinterpret_cast<LPARAM>(&target));
    while (FoundWindow) {
        target.left += h;
        target.top += h;
        target.right += h;
        target.bottom += h;
        FoundWindow = nullptr;
        EnumWindows(enumerate, reinterpret_cast<LPARAM>(&target));
    }
    FreeProcInstance(reinterpret_cast<FARPROC>(enumerate));

    if (IsIconic(window) || IsZoomed(window)) {
        // The window keeps its state; its restored rectangle becomes the saved one, with the
        // exclusive right and bottom edges that a rectangle has.
        WINDOWPLACEMENT placement{};
        placement.length = WINDOWPLACEMENT_LENGTH;
        if (GetWindowPlacement(window, &placement)) {
            placement.rcNormalPosition = {target.left, target.top, target.right + 1,
                                          target.bottom + 1};
            SetWindowPlacement(window, &placement);
        }
    } else {
        MoveWindow(window, target.left, target.top, target.right - target.left + 1,
                   target.bottom - target.top + 1, TRUE);
    }
    // A window created maximised ends up restored at the saved position.
    if (IsZoomed(window)) ShowWindow(window, SW_SHOWNORMAL);
}

void ResetPlacementState() {
    for (PlacementSlot& slot : PlacementSlots)
        slot = PlacementSlot{};
    PlacementCount = 0;
}

} // namespace tv
