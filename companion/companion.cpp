// TAVRIN.DLL: registers the "Rimframe" frame control used by the configuration dialogs.
//
// The class exists from the moment the library is loaded until it is freed, so every dialog that
// TAVRIN.EXE opens in between can use it. Style 0 draws an etched frame, style 1 a sunken one;
// the frame only draws its rim and lets clicks through to the controls inside it.
#include <windows.h>

namespace {

constexpr wchar_t kFrameClass[] = L"Rimframe";
constexpr LONG kSunkenStyle = 1;
HINSTANCE companionInstance = nullptr;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the inside belongs to the dialog and its controls
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC; // never a stop of the dialog's keyboard navigation
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT rect;
        GetClientRect(window, &rect);
        const LONG style = GetWindowLongW(window, GWL_STYLE) & 0xFFFF;
        DrawEdge(dc, &rect, style & kSunkenStyle ? EDGE_SUNKEN : EDGE_ETCHED, BF_RECT);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETTEXT:
        InvalidateRect(window, nullptr, TRUE);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterFrameClass() {
    WNDCLASSW wc{};
    // Global: the dialogs are created by TAVRIN.EXE, not by this module.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = companionInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kFrameClass;
    return RegisterClassW(&wc) != 0;
}

} // namespace

// The version of the companion protocol; TAVRIN.EXE refuses a TAVRIN.DLL without this export.
extern "C" __declspec(dllexport) DWORD WINAPI TavrinCompanionVersion() {
    return 1;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        companionInstance = instance;
        DisableThreadLibraryCalls(instance);
        return RegisterFrameClass() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        UnregisterClassW(kFrameClass, companionInstance);
        break;
    default:
        break;
    }
    return TRUE;
}
