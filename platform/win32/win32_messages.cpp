// Win32 backend: the messages the program sends, with their texts converted to UTF-16 and back.
#include "platform/win32/win32_messages.h"

#include <string>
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

// The program's word-break procedure, called through a UTF-16 thunk. The item editor's command
// box is the only edit box that has one, so one at a time is enough.
tv::EDITWORDBREAKPROC_T programWordBreak = nullptr;

int CALLBACK WordBreakThunk(LPWSTR text, int position, int length, int action) {
    if (!programWordBreak) return 0;
    // The byte offset in the program's code page of each UTF-16 unit, and of the end.
    std::string bytes;
    std::vector<int> offsets;
    for (int i = 0; i < length && text && text[i]; ++i) {
        offsets.push_back(static_cast<int>(bytes.size()));
        bytes += NarrowString(text + i, 1);
    }
    offsets.push_back(static_cast<int>(bytes.size()));
    const int units = static_cast<int>(offsets.size()) - 1;
    if (position < 0) position = 0;
    if (position > units) position = units;
    const int answer = programWordBreak(bytes.data(), offsets[static_cast<std::size_t>(position)],
                                        static_cast<int>(bytes.size()), action);
    if (action != WB_LEFT && action != WB_RIGHT) return answer;
    for (int i = 0; i <= units; ++i)
        if (offsets[static_cast<std::size_t>(i)] >= answer) return i;
    return units;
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
    case CB_FINDSTRING:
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
    case EM_SETWORDBREAKPROC:
        programWordBreak = reinterpret_cast<tv::EDITWORDBREAKPROC_T>(lParam);
        return RawSend(window, message, 0,
                       lParam ? reinterpret_cast<LPARAM>(&WordBreakThunk) : LPARAM{0});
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
