// Win32 backend: the helper window — deferred message boxes, the hook watchdog, and a small
// diagnostics channel (WM_COPYDATA) through which the e2e probe reads TAVRIN's menus.
#include "platform/win32/win32_internal.h"
#include "platform/program.h"

#include <set>

namespace tv::win32 {

// Declared in the named namespace because its body is in win32_hooks.cpp; inside the unnamed
// namespace below, this would name a different function, local to this file.
void DropHooksForTest();

namespace {

constexpr wchar_t kHelperClass[] = L"TavrinBackendHelper";
constexpr UINT kShowDeferredBox = WM_APP + 1;
constexpr UINT_PTR kWatchdogTimer = 1;
// HookWatchdogTick decides by elapsed time (over 1000 ms for unseen input, over 1500 ms for a
// stuck modifier), so this period only sets how late it notices, by up to about half a second.
constexpr UINT kWatchdogPeriodMs = 500;
// WM_COPYDATA kinds: a request (UTF-8 command, wParam = the window to answer) and the answer.
constexpr ULONG_PTR kDiagnosticsRequest = 0x54560001;
constexpr ULONG_PTR kDiagnosticsAnswer = 0x54560002;

::HWND helper = nullptr;

// Lives on the heap while it travels in the lParam of kShowDeferredBox. DeferMessageBox creates
// it, and once the post succeeds HelperProc owns and deletes it.
struct DeferredBox {
    ::HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};
std::set<std::wstring> boxesOnScreen; // the same message is not stacked while one is open

// Writes one line per entry, indented two spaces per depth, and recurses into submenus right after
// their own line. An item with id 5 and label "Open" at depth 1 becomes two spaces, 5, a tab and
// Open.
void AppendMenuLines(::HMENU menu, int depth, std::string* out) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Buffer and info are set up afresh for each entry because the call overwrites cch with
        // the length of the label it found; a reused value would cut the next label short.
        wchar_t text[512] = L"";
        ::MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 511;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        out->append(static_cast<std::size_t>(depth) * 2, ' ');
        if (info.fType & MFT_SEPARATOR) {
            out->append("-\n");
            continue;
        }
        std::string label = Utf8(text);
        // A tab separates the fields of a line, so a tab inside the label is written as a
        // backslash and a t. The search can resume at the same p, since the tab there is gone.
        for (std::size_t p = 0; (p = label.find('\t', p)) != std::string::npos;)
            label.replace(p, 1, "\\t");
        if (info.hSubMenu) {
            out->append("popup\t" + label + "\n");
            AppendMenuLines(info.hSubMenu, depth + 1, out);
        } else {
            out->append(std::to_string(info.wID) + "\t" + label + "\n");
        }
    }
}

// The picture of an icon as rows of '.' (transparent), '#' (black) and 'o' (white): the icon
// drawn once on white and once on black; what changes with the background is transparent.
std::string IconPicture(::HICON icon) {
    constexpr int kSize = 32;
    ::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    // A negative height makes the bitmap top-down. With 32 bits per pixel the rows have no
    // padding, so pixel i is at row i / 32, column i % 32.
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::string rows[2];
    ::HDC screen = ::GetDC(nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        void* bits = nullptr;
        ::HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ::HDC dc = ::CreateCompatibleDC(screen);
        ::HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::RECT all{0, 0, kSize, kSize};
        ::FillRect(dc, &all, static_cast<::HBRUSH>(::GetStockObject(pass ? BLACK_BRUSH : 0)));
        ::DrawIconEx(dc, 0, 0, icon, kSize, kSize, 0, nullptr, DI_NORMAL);
        ::GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // The mask drops the top byte, which is not part of the colour. Any colour other than pure
        // black counts as 'o'.
        for (int i = 0; i < kSize * kSize; ++i)
            rows[pass].push_back((pixels[i] & 0xFFFFFF) ? 'o' : '#');
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
    ::ReleaseDC(nullptr, screen);
    std::string out;
    for (int i = 0; i < kSize * kSize; ++i) {
        // A transparent pixel is 'o' in the white pass and '#' in the black one, so the rows
        // differ and it becomes '.'; an opaque pixel gives the same letter twice.
        out.push_back(rows[0][i] == rows[1][i] ? rows[0][i] : '.');
        if (i % kSize == kSize - 1) out.push_back('\n');
    }
    return out;
}

std::string Answer(const std::string& command) {
    if (command == "icon") {
        ::HWND resident = Native(tv::ProgramResidentWindow());
        if (!resident || !::IsWindow(resident)) return "error: no resident window\n";
        auto icon = reinterpret_cast<::HICON>(::GetClassLongPtrW(resident, GCLP_HICON));
        if (!icon) return "error: no icon\n";
        return IconPicture(icon);
    }
    if (command == "sysmenu") {
        ::HWND resident = Native(tv::ProgramResidentWindow());
        if (!resident || !::IsWindow(resident)) return "error: no resident window\n";
        std::string out;
        AppendMenuLines(::GetSystemMenu(resident, FALSE), 0, &out);
        return out;
    }
    if (command == "popup") {
        if (!trackingPopup || !trackedMenu) return "none\n";
        std::string out;
        AppendMenuLines(trackedMenu, 0, &out);
        return out;
    }
    if (command == "popup-rects") {
        // Where each entry of the menu being tracked is on the screen: "position l t r b".
        if (!trackingPopup || !trackedMenu) return "none\n";
        std::string out;
        const int count = ::GetMenuItemCount(trackedMenu);
        for (int i = 0; i < count; ++i) {
            ::RECT r{};
            if (!::GetMenuItemRect(nullptr, trackedMenu, static_cast<UINT>(i), &r)) continue;
            out += std::to_string(i) + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
                   " " + std::to_string(r.right) + " " + std::to_string(r.bottom) + "\n";
        }
        return out.empty() ? "none\n" : out;
    }
    if (command == "help")
        return lastHelpPage.empty() ? "none\n" : Utf8(lastHelpPage.c_str()) + "\n";
    if (command.rfind("class ", 0) == 0) {
        // Whether a window class is known in TAVRIN's process, e.g. the companion's "Rimframe".
        std::wstring name(command.begin() + 6, command.end());
        ::WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        return ::GetClassInfoExW(::GetModuleHandleW(nullptr), name.c_str(), &info) ? "registered\n"
                                                                                   : "none\n";
    }
    if (command == "hooks") return HookDiagnostics() + "\n";
    if (command == "loads") return std::to_string(tv::ConfigLoadCount()) + "\n";
    if (command == "hook-times") return HookTimesReport();
    if (command == "trace") return TraceReport();
    if (command == "hook-times-reset") {
        ResetHookTimes();
        return "reset\n";
    }
    if (command == "drop-hooks") {
        DropHooksForTest();
        return "dropped\n";
    }
    return "error: unknown request\n";
}

LRESULT CALLBACK HelperProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kShowDeferredBox: {
        auto* box = reinterpret_cast<DeferredBox*>(lParam);
        // MessageBoxW runs its own message loop, so this procedure can be entered again while a
        // box is open. A second box with the same text is then dropped, whatever its caption or
        // owner.
        if (boxesOnScreen.insert(box->text).second) {
            ::HWND owner = box->owner && ::IsWindow(box->owner) ? box->owner : nullptr;
            ::MessageBoxW(owner, box->text.c_str(), box->caption.c_str(),
                          box->type | MB_SETFOREGROUND);
            boxesOnScreen.erase(box->text);
        }
        // Reached for a dropped duplicate as well, and only after the erase above has used the
        // text.
        delete box;
        return 0;
    }
    case WM_TIMER:
        if (wParam == kWatchdogTimer) HookWatchdogTick();
        return 0;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!DiagnosticsEnabled() || !data || data->dwData != kDiagnosticsRequest) return FALSE;
        // The length comes from cbData, so no terminator is needed. Trailing zeros and newlines
        // are trimmed for the exact comparisons in Answer: "hooks\n\0" becomes "hooks".
        std::string command(static_cast<const char*>(data->lpData), data->cbData);
        while (!command.empty() && (command.back() == '\0' || command.back() == '\n'))
            command.pop_back();
        std::string answer = Answer(command);
        COPYDATASTRUCT reply{};
        reply.dwData = kDiagnosticsAnswer;
        reply.cbData = static_cast<DWORD>(answer.size());
        // The reply points into answer, which must outlive the send below; the send is
        // synchronous, so it does.
        reply.lpData = answer.data();
        DWORD_PTR ignored;
        ::SendMessageTimeoutW(reinterpret_cast<::HWND>(wParam), WM_COPYDATA,
                              reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&reply),
                              SMTO_ABORTIFHUNG, 2000, &ignored);
        return TRUE;
    }
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// The diagnostics channel can remove the hooks and read the menus: it answers only in a session
// started for testing (TAVRIN_DIAGNOSTICS=1 in the environment), never to any program by default.
bool DiagnosticsEnabled() {
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool enabled = [] {
        wchar_t value[8] = {};
        const DWORD n = ::GetEnvironmentVariableW(L"TAVRIN_DIAGNOSTICS", value, 8);
        // n is the length without the terminator: "1" gives 1, "10" gives 2 and an unset variable
        // 0, so only exactly "1" enables the channel.
        return n == 1 && value[0] == L'1';
    }();
    return enabled;
}

::HWND HelperWindow() {
    return helper;
}

// Call it on a thread that pumps messages: deferred boxes and timer ticks arrive through its
// queue, and hooks the watchdog reinstalls are called on that thread too.
void CreateHelperWindow() {
    ::WNDCLASSW wc{};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kHelperClass;
    ::RegisterClassW(&wc);
    helper = ::CreateWindowExW(0, kHelperClass, L"TAVRIN backend", 0, 0, 0, 0, 0,
                               ::MessageOnlyParent(), nullptr, wc.hInstance, nullptr);
    if (helper) ::SetTimer(helper, kWatchdogTimer, kWatchdogPeriodMs, nullptr);
}

void DestroyHelperWindow() {
    if (!helper) return;
    ::KillTimer(helper, kWatchdogTimer);
    ::DestroyWindow(helper);
    // Makes a repeated call do nothing and later DeferMessageBox calls discard their box.
    helper = nullptr;
}

// Returns at once; the box appears when the helper's thread handles the posted message. Without a
// helper window the message is not shown.
void DeferMessageBox(::HWND owner, std::wstring text, std::wstring caption, UINT type) {
    auto* box = new DeferredBox{owner, std::move(text), std::move(caption), type};
    if (!helper || !::PostMessageW(helper, kShowDeferredBox, 0, reinterpret_cast<LPARAM>(box)))
        delete box;
}

} // namespace tv::win32
