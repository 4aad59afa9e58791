// PREVIEW.EXE: shows TAVRIN's dialogs from the same templates and with the same template builder
// as TAVRIN.EXE, under a neutral dialog procedure that follows the colour rule, so the e2e tests
// can look at every layout before (and besides) the dialogs' own procedures. UTF-8 output.
//
// Usage: PREVIEW.EXE <next-file> <dialog-id>...
// For each id it shows the dialog and, once it is painted, prints
//   dialog <id> <left> <top> <right> <bottom>            the dialog's window on the screen
//   face <id> truetype|bitmap <face>                      the font of its controls
//   clipped <id> <control> "<text>" needs WxH has WxH     a text that does not fit its control
//   no-glyph <id> <control> "<text>"                      a text its font cannot show
//   overlap <id> <control> <control>                      controls that cover one another
//   ready <id>
// then waits until <next-file> exists, deletes it and closes the dialog. The lists and key
// combo boxes show a few sample rows, the widest key name selected. Exit code 0; 1 without
// TAVRIN.DLL or with an unknown id.
#include <windows.h>

#include "e2e/wide_text.h"
#include "platform/win32/win32_dialog_template.h"
#include "resources/resources.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT kMeasure = WM_APP + 1;
constexpr UINT_PTR kPollTimer = 1;
const wchar_t* nextFile = L"";
int currentId = 0;

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::vector<HWND> ChildrenOf(HWND dialog) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    return children;
}

void FillSamples(HWND dialog, bool japanese) {
    const wchar_t* rows[] = {japanese ? L"(ダブルクリック)" : L"(DoubleClick)", L"File Manager",
                             L"Notepad*", L"Untitled - Notepad"};
    const wchar_t* keys[] = {L"(None)", L"0", L"A", L"F1", L"F20"};
    for (HWND c : ChildrenOf(dialog)) {
        std::wstring cls = ClassOf(c);
        if (lstrcmpiW(cls.c_str(), L"ListBox") == 0) {
            for (const wchar_t* row : rows)
                SendMessageW(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        } else if (lstrcmpiW(cls.c_str(), L"ComboBox") == 0) {
            for (const wchar_t* key : keys)
                SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
            SendMessageW(c, CB_SETCURSEL, 0, 0);
        }
    }
}

// The room a control gives its text (a combo box: its selected row), in pixels, or 0 for
// controls that show no text of their own.
SIZE TextRoom(HWND control) {
    RECT client;
    GetClientRect(control, &client);
    SIZE room{client.right, client.bottom};
    std::wstring cls = ClassOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON) return {0, 0};
        return room;
    }
    if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            room.cx -= GetSystemMetrics(SM_CXMENUCHECK) + 4; // the box and its gap
            return room;
        default:
            room.cx -= 8; // the button's edges and the focus rectangle
            room.cy -= 4;
            return room;
        }
    }
    if (lstrcmpiW(cls.c_str(), L"ComboBox") == 0) {
        room.cx -= GetSystemMetrics(SM_CXVSCROLL) + 6; // the drop-down button and the edges
        return room;
    }
    return {0, 0};
}

void ReportClipping(HWND dialog) {
    for (HWND c : ChildrenOf(dialog)) {
        std::wstring text = TextOf(c);
        SIZE room = TextRoom(c);
        if (text.empty() || room.cx == 0) continue;
        HDC dc = GetDC(c);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, 0, 0};
        const bool noPrefix = lstrcmpiW(ClassOf(c).c_str(), L"Static") == 0 &&
                              (GetWindowLongW(c, GWL_STYLE) & SS_NOPREFIX);
        DrawTextW(dc, text.c_str(), -1, &needed,
                  DT_CALCRECT | DT_SINGLELINE | (noPrefix ? DT_NOPREFIX : 0));
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        if (needed.right > room.cx || needed.bottom > room.cy)
            std::printf("clipped %d %d \"%s\" needs %ldx%ld has %ldx%ld\n", currentId,
                        GetDlgCtrlID(c), Utf8(text).c_str(), needed.right, needed.bottom, room.cx,
                        room.cy);
    }
}

// Characters of a control's text that its font has no glyph for (shown as boxes or not at all).
void ReportMissingGlyphs(HWND dialog) {
    for (HWND c : ChildrenOf(dialog)) {
        std::wstring text = TextOf(c);
        if (text.empty() || TextRoom(c).cx == 0) continue;
        HDC dc = GetDC(c);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        for (WORD glyph : glyphs)
            if (glyph == 0xFFFF) {
                std::printf("no-glyph %d %d \"%s\"\n", currentId, GetDlgCtrlID(c),
                            Utf8(text).c_str());
                break;
            }
    }
}

bool IsFrame(HWND control) {
    return lstrcmpiW(ClassOf(control).c_str(), L"Rimframe") == 0;
}

bool Encloses(const RECT& outer, const RECT& inner) {
    return outer.left < inner.left && outer.top < inner.top && outer.right > inner.right &&
           outer.bottom > inner.bottom;
}

// Controls as the system made them (a closed combo box, an icon at its own size) must not cover
// one another; a frame encloses a control or keeps clear of it.
void ReportOverlaps(HWND dialog) {
    std::vector<HWND> children = ChildrenOf(dialog);
    for (std::size_t i = 0; i < children.size(); ++i)
        for (std::size_t k = i + 1; k < children.size(); ++k) {
            RECT a, b, both;
            GetWindowRect(children[i], &a);
            GetWindowRect(children[k], &b);
            if (!IntersectRect(&both, &a, &b)) continue;
            if ((IsFrame(children[i]) || IsFrame(children[k])) &&
                (Encloses(a, b) || Encloses(b, a)))
                continue;
            std::printf("overlap %d %d %d\n", currentId, GetDlgCtrlID(children[i]),
                        GetDlgCtrlID(children[k]));
        }
}

void Report(HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    std::printf("dialog %d %ld %ld %ld %ld\n", currentId, rect.left, rect.top, rect.right,
                rect.bottom);
    HDC dc = GetDC(dialog);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    std::printf("face %d %s %s\n", currentId,
                metrics.tmPitchAndFamily & TMPF_TRUETYPE ? "truetype" : "bitmap",
                Utf8(face).c_str());
    ReportClipping(dialog);
    ReportMissingGlyphs(dialog);
    ReportOverlaps(dialog);
    std::printf("ready %d\n", currentId);
    std::fflush(stdout);
}

INT_PTR CALLBACK NeutralProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        FillSamples(dialog, currentId >= 1000);
        SetForegroundWindow(dialog);
        PostMessageW(dialog, kMeasure, 0, 0);
        return TRUE;
    case kMeasure:
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
        Report(dialog);
        SetTimer(dialog, kPollTimer, 100, nullptr);
        return TRUE;
    case WM_TIMER:
        if (GetFileAttributesW(nextFile) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(nextFile);
            KillTimer(dialog, kPollTimer);
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The colour rule of every TAVRIN dialog.
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0xC0, 0xC0, 0xC0));
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
    default:
        return FALSE;
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: PREVIEW.EXE <next-file> <dialog-id>...\n");
        return 2;
    }
    nextFile = argv[1];
    if (!LoadLibraryW(L"TAVRIN.DLL")) {
        std::printf("TAVRIN.DLL not found\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        currentId = static_cast<int>(std::wcstol(argv[i], nullptr, 10));
        const tv::DialogResource* dialog = tv::ResourceDialog(currentId);
        if (!dialog) {
            std::printf("no dialog %d\n", currentId);
            return 1;
        }
        std::vector<WORD> bytes = tv::win32::BuildDialogTemplate(*dialog);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                NeutralProc, 0);
    }
    return 0;
}
