// Win32 backend: the messages the program sends, with their texts converted to UTF-16 and back.
#include "platform/win32/win32_messages.h"

#include <algorithm>
#include <vector>

namespace tv::win32 {

namespace {

// Milliseconds RawSend waits for a window of another thread. Sends within the calling thread have
// no limit.
constexpr UINT kForeignTimeoutMs = 3000;

// Sends in this file go through here, so the wait for another thread is limited in one place. Zero
// can be the window's own answer or mean that none came in time; callers cannot tell the two
// apart.
LRESULT RawSend(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handle that names no window yields thread 0, which differs from ours, so it takes the path
    // with the timeout, fails there and gives 0. A null window goes straight to SendMessageW.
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
    // Zero means that no lead byte is waiting, so resetting the record to its defaults empties it.
    unsigned char byte = 0;
} pendingLead;

// Example in code page 932: 0x82 is kept and answered with 0; when 0xA0 follows for the same
// window, the two become the single character U+3042 and one WM_CHAR goes out.
LRESULT SendChar(::HWND window, WPARAM wParam, LPARAM lParam) {
    const unsigned char byte = static_cast<unsigned char>(wParam & 0xFF);
    char bytes[2];
    int length = 1;
    // The window is compared too, so a lead byte meant for one window is not joined with a byte
    // for another.
    if (pendingLead.byte && pendingLead.window == window) {
        bytes[0] = static_cast<char>(pendingLead.byte);
        bytes[1] = static_cast<char>(byte);
        length = 2;
        pendingLead = {};
    } else {
        // Drops a lead byte left over from a different window before this byte is judged on its
        // own.
        pendingLead = {};
        if (tv::IsDBCSLeadByte(byte)) {
            pendingLead = {window, byte};
            return 0;
        }
        bytes[0] = static_cast<char>(byte);
    }
    // The length is passed because the array has no terminating null.
    std::wstring wide = WidenBytes(bytes, length);
    if (wide.empty()) return 0;
    // Checked only once a whole character is there, so the pending lead byte has been used up
    // whether or not the character is sent.
    if (InputBlockedByIntegrity(window)) return 0;
    LRESULT result = 0;
    // A character outside the first plane goes out as two messages, high surrogate first. The
    // answer to the last one is returned.
    for (wchar_t unit : wide)
        result = RawSend(window, WM_CHAR, unit, lParam);
    return result;
}

// The converted text is a local of this call: the receiver must copy what it wants to keep before
// it answers.
LRESULT SendWithText(::HWND window, UINT message, WPARAM wParam, const char* text) {
    std::wstring wide = Widen(text);
    return RawSend(window, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
}

// A list or combo box item's text, converted into out (the caller's buffer of 256 bytes, the
// size Windows 3.1 programs give, or more).
LRESULT GetItemText(::HWND window, UINT lengthMessage, UINT textMessage, WPARAM index, char* out) {
    // The length is asked first so that the buffer fits the item. A negative answer is the list's
    // error code and goes back unchanged, with out untouched.
    LRESULT length = RawSend(window, lengthMessage, index, 0);
    if (length < 0) return length;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT n = RawSend(window, textMessage, index, reinterpret_cast<LPARAM>(buffer.data()));
    if (n < 0) return n;
    // The result counts bytes, not UTF-16 units. At most 255 bytes and the null are written.
    return Narrow(buffer.data(), static_cast<int>(n), out, 256);
}

// The text of a control, as Win32 holds it.
std::wstring ControlText(::HWND window) {
    // A length of zero or less still gives a buffer of one unit, so the next send has room for the
    // null.
    const LRESULT length = RawSend(window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const LRESULT n =
        RawSend(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return std::wstring(buffer.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

// Positions in a text: the program counts bytes of its code page, Win32 UTF-16 units.
std::size_t BytesBefore(const std::wstring& text, std::size_t units) {
    // A position past the end counts as the end, so the result never exceeds the size of the whole
    // text in bytes.
    units = std::min(units, text.size());
    return NarrowString(text.c_str(), static_cast<int>(units)).size();
}

// The inverse of BytesBefore. In code page 932, a text of one double-byte character and "b" gives
// 2 units for 3 bytes. For 1 byte it gives 0: a position inside a character falls back to its
// start.
std::size_t UnitsBefore(const std::wstring& text, std::size_t bytes) {
    std::size_t units = 0;
    std::size_t counted = 0;
    while (units < text.size()) {
        // A character outside the first plane is two units.
        const std::size_t step = IS_HIGH_SURROGATE(text[units]) && units + 1 < text.size() ? 2 : 1;
        // Measured with the conversion BytesBefore uses, so both directions count a character
        // alike, even one replaced by a substitute.
        const std::size_t size = NarrowString(text.c_str() + units, static_cast<int>(step)).size();
        if (counted + size > bytes) break;
        counted += size;
        units += step;
    }
    return units;
}

// Byte positions only have meaning against the text, so the control's current text is fetched
// first and both ends are counted through it.
LRESULT SetSelection(::HWND window, WPARAM start, LPARAM end) {
    // WPARAM is unsigned: without the signed cast, -1 would look like a huge position.
    const auto first = static_cast<std::intptr_t>(start);
    if (first < 0) return RawSend(window, EM_SETSEL, start, end); // removes the selection
    const std::wstring text = ControlText(window);
    const WPARAM from = UnitsBefore(text, static_cast<std::size_t>(first));
    // A negative end means the end of the text to Win32 and must not be counted as bytes.
    const LPARAM to =
        end < 0 ? end : static_cast<LPARAM>(UnitsBefore(text, static_cast<std::size_t>(end)));
    return RawSend(window, EM_SETSEL, from, to);
}

// Win32 fills local variables first, so the program may pass null for either pointer and still get
// the packed result.
LRESULT GetSelection(::HWND window, WPARAM startOut, LPARAM endOut) {
    DWORD from = 0;
    DWORD to = 0;
    RawSend(window, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const std::wstring text = ControlText(window);
    const auto start = static_cast<DWORD>(BytesBefore(text, from));
    const auto end = static_cast<DWORD>(BytesBefore(text, to));
    if (startOut) *reinterpret_cast<DWORD*>(startOut) = start;
    if (endOut) *reinterpret_cast<DWORD*>(endOut) = end;
    // Start in the low word, end in the high word: 2 and 5 give 0x00050002. The end is the larger
    // of the two, so testing it alone shows whether both fit 16 bits.
    return end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
}

// Word-break procedures of the program, called by Win32 edit controls through a thunk each:
// the text in the program's code page, positions in its bytes.
constexpr int kWordBreakSlots = 4;
// Entry n is the procedure that thunk n calls. A control goes on calling its thunk while it is
// installed, so an entry must stay valid for that long.
tv::EDITWORDBREAKPROC_T wordBreakProcs[kWordBreakSlots] = {};

int CallWordBreak(int slot, LPWSTR text, int current, int length, int action) {
    tv::EDITWORDBREAKPROC_T proc = wordBreakProcs[slot];
    if (!proc || !text || length < 0) return 0;
    // Copied by length, without relying on a null after the text.
    const std::wstring wide(text, static_cast<std::size_t>(length));
    std::string bytes = NarrowString(wide.c_str(), length);
    const int answer =
        proc(bytes.data(), static_cast<int>(BytesBefore(wide, static_cast<std::size_t>(current))),
             static_cast<int>(bytes.size()), action);
    // Converting a yes or no as a position would spoil it: 1 in a text that starts with a
    // double-byte character would become 0.
    if (action != tv::WB_LEFT && action != tv::WB_RIGHT) return answer; // a yes or no
    return static_cast<int>(UnitsBefore(wide, static_cast<std::size_t>(answer > 0 ? answer : 0)));
}

// Win32 passes no context to a word-break procedure, so the slot is built into the function
// itself: each slot has a thunk with its own address.
template <int Slot> int CALLBACK WordBreakThunk(LPWSTR text, int current, int length, int action) {
    return CallWordBreak(Slot, text, current, length, action);
}

// The index must equal the template argument, because SetWordBreak and GetWordBreak use the same
// index for both arrays. A higher kWordBreakSlots needs more entries here.
constexpr EDITWORDBREAKPROCW kWordBreakThunks[kWordBreakSlots] = {
    WordBreakThunk<0>, WordBreakThunk<1>, WordBreakThunk<2>, WordBreakThunk<3>};

LRESULT SetWordBreak(::HWND window, LPARAM lParam) {
    auto proc = reinterpret_cast<tv::EDITWORDBREAKPROC_T>(lParam);
    // Null gives the control back its default procedure and takes no slot.
    if (!proc) return RawSend(window, EM_SETWORDBREAKPROC, 0, 0);
    // Slots fill from the front, so a procedure already known is met before a free slot and does
    // not take a second one.
    for (int slot = 0; slot < kWordBreakSlots; ++slot)
        if (!wordBreakProcs[slot] || wordBreakProcs[slot] == proc) {
            wordBreakProcs[slot] = proc;
            return RawSend(window, EM_SETWORDBREAKPROC, 0,
                           reinterpret_cast<LPARAM>(kWordBreakThunks[slot]));
        }
    OutputDebugStringW(L"TAVRIN: no thunk left for another word-break procedure");
    // With the four slots taken by other procedures, nothing is sent and the control keeps the one
    // it has.
    return 0;
}

// Translates a thunk back to the program's own pointer, so that the program can compare it, or
// save it and set it again later. An address that is not one of the thunks is returned as it is.
LRESULT GetWordBreak(::HWND window) {
    const LRESULT installed = RawSend(window, EM_GETWORDBREAKPROC, 0, 0);
    for (int slot = 0; slot < kWordBreakSlots; ++slot)
        if (installed == reinterpret_cast<LRESULT>(kWordBreakThunks[slot]))
            return reinterpret_cast<LRESULT>(wordBreakProcs[slot]);
    return installed;
}

// The length in bytes of a list or combo box item's text.
LRESULT ItemTextLength(::HWND window, UINT lengthMessage, UINT textMessage, WPARAM index) {
    // Receives the converted text only so that its bytes can be counted, up to 1023.
    char buffer[1024];
    // Win32's length counts UTF-16 units and serves to size the buffer. Two double-byte characters
    // are 2 units but 4 bytes, so the text itself has to be fetched and converted.
    LRESULT length = RawSend(window, lengthMessage, index, 0);
    if (length < 0) return length;
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT n = RawSend(window, textMessage, index, reinterpret_cast<LPARAM>(wide.data()));
    if (n < 0) return n;
    return Narrow(wide.data(), static_cast<int>(n), buffer, sizeof buffer);
}

} // namespace

// Messages not listed here, and listed ones whose text pointer is null, reach the last line and
// are sent with their values unchanged.
LRESULT SendConverted(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a cast: for messages without text the value need not be an address, so it may be read
    // only inside the text cases.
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
    case LB_SELECTSTRING:
    case CB_INSERTSTRING:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
        if (!text) break;
        return SendWithText(window, message, wParam, text);
    case EM_SETSEL:
        return SetSelection(window, wParam, lParam);
    case EM_GETSEL:
        return GetSelection(window, wParam, lParam);
    case EM_SETWORDBREAKPROC:
        return SetWordBreak(window, lParam);
    case EM_GETWORDBREAKPROC:
        return GetWordBreak(window);
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) break;
        std::vector<wchar_t> buffer(wParam + 1, L'\0');
        // The program's size is in bytes, but serves here as a number of units. Narrow then cuts
        // the result to wParam - 1 bytes and a null.
        LRESULT n = RawSend(window, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
        return Narrow(buffer.data(), static_cast<int>(n), reinterpret_cast<char*>(lParam),
                      static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
        LRESULT length = RawSend(window, message, 0, 0);
        std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
        // The text is fetched because the length in units says nothing certain about the bytes the
        // program must reserve.
        LRESULT n =
            RawSend(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        return static_cast<LRESULT>(NarrowString(buffer.data(), static_cast<int>(n)).size());
    }
    case LB_GETTEXT:
        if (!lParam) break;
        return GetItemText(window, LB_GETTEXTLEN, LB_GETTEXT, wParam,
                           reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN:
        return ItemTextLength(window, LB_GETTEXTLEN, LB_GETTEXT, wParam);
    case CB_GETLBTEXTLEN:
        return ItemTextLength(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, wParam);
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
