// Win32 backend: message boxes, string and picture resources, and dialogs built from the
// program's own dialog templates.
#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_dialog_template.h"
#include "platform/win32/win32_messages.h"
#include "resources/resources.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace tv {

using namespace tv::win32;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    std::wstring wideText = text ? Widen(text) : std::wstring();
    std::wstring wideCaption = caption ? Widen(caption) : std::wstring();
    if (InHookContext()) {
        // Inside a low-level hook nothing may wait for the user: Windows would drop the hook.
        DeferMessageBox(Native(owner), std::move(wideText), std::move(wideCaption), type);
        switch (type & 0xF) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
        }
    }
    // Windows 3.1 shows a message box in front of everything; Win32 only if we ask.
    return ::MessageBoxW(Native(owner), wideText.c_str(), caption ? wideCaption.c_str() : nullptr,
                         type | MB_SETFOREGROUND);
}

BOOL MessageBeep(UINT type) {
    return ::MessageBeep(type);
}

int LoadString(HINSTANCE, UINT id, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    const char* text = ResourceString(id);
    if (!text) return 0;
    CopyText(out, text, static_cast<std::size_t>(size));
    return lstrlen(out);
}

namespace {

// Pictures made here (not shared resources of the module), which DestroyCursor may free.
std::set<::HICON> ownPictures;

// A picture of the resource tables as an icon or a cursor, for when the module's own resource
// cannot be loaded.
::HICON PictureHandle(const PictureResource* picture) {
    if (!picture) return nullptr;
    constexpr int kBytes = kPictureSize * kPictureSize / 8;
    BYTE andMask[kBytes] = {};
    BYTE xorMask[kBytes] = {};
    for (int row = 0; row < kPictureSize; ++row) {
        const char* pixels = picture->rows[row];
        for (int col = 0; col < kPictureSize; ++col) {
            char pixel = pixels ? pixels[col] : kPixelTransparent;
            const int bit = row * kPictureSize + col;
            const BYTE mask = static_cast<BYTE>(0x80 >> (bit % 8));
            if (pixel == kPixelTransparent) andMask[bit / 8] |= mask;
            if (pixel == kPixelWhite) xorMask[bit / 8] |= mask;
        }
    }
    ::ICONINFO info{};
    info.fIcon = picture->isCursor ? FALSE : TRUE;
    info.xHotspot = static_cast<DWORD>(picture->hotX);
    info.yHotspot = static_cast<DWORD>(picture->hotY);
    BYTE both[kBytes * 2];
    std::memcpy(both, andMask, kBytes);
    std::memcpy(both + kBytes, xorMask, kBytes);
    info.hbmMask = ::CreateBitmap(kPictureSize, kPictureSize * 2, 1, 1, both);
    info.hbmColor = nullptr;
    ::HICON handle = ::CreateIconIndirect(&info);
    ::DeleteObject(info.hbmMask);
    if (handle) ownPictures.insert(handle);
    return handle;
}

::HINSTANCE ModuleOf(HINSTANCE instance) {
    return instance ? Native(instance) : ::GetModuleHandleW(nullptr);
}

} // namespace

HICON LoadIcon(HINSTANCE instance, const char* name) {
    if (!name) return nullptr;
    std::wstring wide = Widen(name);
    ::HICON icon = ::LoadIconW(ModuleOf(instance), wide.c_str());
    if (!icon) icon = PictureHandle(ResourceIcon(name));
    return reinterpret_cast<HICON>(icon);
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (!name) return nullptr;
    std::wstring wide = Widen(name);
    ::HCURSOR cursor = ::LoadCursorW(ModuleOf(instance), wide.c_str());
    if (!cursor && name[0] == '#') cursor = PictureHandle(ResourceCursor(std::atoi(name + 1)));
    return reinterpret_cast<HCURSOR>(cursor);
}

HCURSOR LoadCursorById(HINSTANCE instance, int id) {
    const auto resource = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
    if (!instance) return reinterpret_cast<HCURSOR>(::LoadCursorW(nullptr, resource));
    ::HCURSOR cursor = ::LoadCursorW(Native(instance), resource);
    if (!cursor) cursor = PictureHandle(ResourceCursor(id));
    return reinterpret_cast<HCURSOR>(cursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
    return reinterpret_cast<HCURSOR>(::SetCursor(reinterpret_cast<::HCURSOR>(cursor)));
}

BOOL DestroyCursor(HCURSOR cursor) {
    auto handle = reinterpret_cast<::HICON>(cursor);
    // A cursor loaded from the module's resources is shared and stays; one made from the
    // resource tables is ours to free.
    if (ownPictures.erase(handle)) return ::DestroyCursor(reinterpret_cast<::HCURSOR>(handle));
    return TRUE;
}

int ShowCursor(BOOL show) {
    return ::ShowCursor(show);
}

// --- Dialogs -------------------------------------------------------------------------------------
namespace {

INT_PTR CALLBACK DialogThunk(::HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto proc = reinterpret_cast<DLGPROC_T>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!proc) return FALSE;
    ProgramProc program{};
    program.dialog = proc;
    // Windows 3.1's DialogBox passes no initialisation value.
    if (message == WM_INITDIALOG) return CallProgramProc(program, dialog, message, wParam, 0);
    // WM_CTLCOLOR* go on as they are (the device context, the control); the brush the procedure
    // answers is the dialog's answer, which Windows takes as the brush itself.
    return CallProgramProc(program, dialog, message, wParam, lParam);
}

} // namespace

int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC_T proc) {
    const DialogResource* dialog = ResourceDialog(templateId);
    if (!dialog || !proc) return -1;
    std::vector<WORD> bytes = BuildDialogTemplate(*dialog);
    return static_cast<int>(::DialogBoxIndirectParamW(
        ModuleOf(instance), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), Native(owner),
        DialogThunk, reinterpret_cast<LPARAM>(proc)));
}

BOOL EndDialog(HWND dialog, int result) {
    return ::EndDialog(Native(dialog), result);
}
HWND GetDlgItem(HWND dialog, int id) {
    return Ours(::GetDlgItem(Native(dialog), id));
}
int GetDlgCtrlID(HWND control) {
    return ::GetDlgCtrlID(Native(control));
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    std::wstring wide = text ? Widen(text) : std::wstring();
    return ::SetDlgItemTextW(Native(dialog), id, wide.c_str());
}

UINT GetDlgItemText(HWND dialog, int id, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    ::HWND control = ::GetDlgItem(Native(dialog), id);
    if (!control) return 0;
    return static_cast<UINT>(SendConverted(control, WM_GETTEXT, static_cast<WPARAM>(size),
                                           reinterpret_cast<LPARAM>(out)));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    ::HWND control = ::GetDlgItem(Native(dialog), id);
    if (!control) return 0;
    return SendConverted(control, message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    return ::CheckDlgButton(Native(dialog), id, check);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return ::IsDlgButtonChecked(Native(dialog), id);
}

} // namespace tv
