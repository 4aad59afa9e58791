// Win32 backend: the messages the program sends, with their texts converted to UTF-16 and back.
#include "platform/win32/win32_messages.h"

#include <vector>

namespace tv::win32 {

namespace {

constexpr UINT kForeignTimeoutMs = 3000;

LRESULT RawSend(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                   kForeignTimeoutMs, &result))
            return 0;
        return static_cast<LRESULT>(result);
    }
    return ::SendMessageW(window, message, wParam, lParam);
}

// WM_CHAR of a double-byte character comes as two messages, lead byte first; Win32 wants the
// one UTF-16 character.
struct PendingLead {
    ::HWND window = nullptr;
    unsigned char byte = 0;
} pendingLead;

LRESULT SendChar(::HWND window, WPARAM wParam, LPARAM lParam) {
    const unsigned char byte = static_cast<unsigned char>(wParam & 0xFF);
    char bytes[2];
    int length = 1;
    if (pendingLead.byte && pendingLead.window == window) {
        bytes[0] = static_cast<char>(pendingLead.byte);
        bytes[1] = static_cast<char>(byte);
        length = 2;
        pendingLead = {};
    } else {
        pendingLead = {};
        if (tv::IsDBCSLeadByte(byte)) {
            pendingLead = {window, byte};
            return 0;
        }
        bytes[0] = static_cast<char>(byte);
    }
    std::wstring wide = WidenBytes(bytes, length);
    if (wide.empty()) return 0;
    if (InputBlockedByIntegrity(window)) return 0;
    LRESULT result = 0;
    for (wchar_t unit : wide)
        result = RawSend(window, WM_CHAR, unit, lParam);
    return result;
}

LRESULT SendWithText(::HWND window, UINT message, WPARAM wParam, const char* text) {
    std::wstring wide = Widen(text);
    return RawSend(window, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
}

// A list or combo box item's text, converted into out (the caller's buffer of 256 bytes, the
// size Windows 3.1 programs give, or more).
LRESULT GetItemText(::HWND window, UINT lengthMessage, UINT textMessage, WPARAM index, char* out) {
    LRESULT length = RawSend(window, lengthMessage, index, 0);
    if (length < 0) return length;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT n = RawSend(window, textMessage, index, reinterpret_cast<LPARAM>(buffer.data()));
    if (n < 0) return n;
    return Narrow(buffer.data(), static_cast<int>(n), out, 256);
}

} // namespace

LRESULT SendConverted(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case WM_CHAR:
        return SendChar(window, wParam, lParam);
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case CB_ADDSTRING:
        if (!text) break;
        return SendWithText(window, message, wParam, text);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        if (!text) break;
        return SendWithText(window, message, wParam, text);
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) break;
        std::vector<wchar_t> buffer(wParam + 1, L'\0');
        LRESULT n = RawSend(window, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
        return Narrow(buffer.data(), static_cast<int>(n), reinterpret_cast<char*>(lParam),
                      static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
        LRESULT length = RawSend(window, message, 0, 0);
        std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
        LRESULT n =
            RawSend(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        return static_cast<LRESULT>(NarrowString(buffer.data(), static_cast<int>(n)).size());
    }
    case LB_GETTEXT:
        if (!lParam) break;
        return GetItemText(window, LB_GETTEXTLEN, LB_GETTEXT, wParam,
                           reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN: {
        char buffer[1024];
        LRESULT length = RawSend(window, LB_GETTEXTLEN, wParam, 0);
        if (length < 0) return length;
        std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1, L'\0');
        LRESULT n = RawSend(window, LB_GETTEXT, wParam, reinterpret_cast<LPARAM>(wide.data()));
        if (n < 0) return n;
        return Narrow(wide.data(), static_cast<int>(n), buffer, sizeof buffer);
    }
    case CB_GETLBTEXT:
        if (!lParam) break;
        return GetItemText(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, wParam,
                           reinterpret_cast<char*>(lParam));
    default:
        break;
    }
    return RawSend(window, message, wParam, lParam);
}

} // namespace tv::win32
