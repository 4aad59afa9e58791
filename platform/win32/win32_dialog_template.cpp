// Win32 backend: dialog templates built in memory from the program's dialog resources.
#include "platform/win32/win32_dialog_template.h"

#include <string>

namespace tv::win32 {

namespace {

// Serialises a dialog resource into the flat run of WORDs that DialogBoxIndirectParamW reads.
// BuildDialogTemplate drives it: header, menu, class and caption first, then an optional font,
// then one DWORD-aligned item per control. The writer only appends, so the order of the calls is
// the binary layout, and a field left out or added shifts all that follow. Texts pass through
// Widen with the code page of the resource, not the active one.
class TemplateWriter {
  public:
    void Word(WORD value) { bytes_.push_back(value); }
    // Low word first, as a little-endian DWORD lies in memory: 0x80C80000 goes out as 0x0000,
    // 0x80C8.
    void Dword(DWORD value) {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void Text(const std::wstring& text) {
        for (wchar_t c : text)
            Word(static_cast<WORD>(c));
        Word(0);
    }
    // An odd count of two-byte cells ends off a DWORD boundary: 13 cells are 26 bytes, and one
    // zero cell makes 28.
    void AlignDword() {
        if (bytes_.size() % 2) Word(0);
    }
    std::vector<WORD> Take() { return std::move(bytes_); }

  private:
    std::vector<WORD> bytes_; // WORD-sized cells keep the template WORD-aligned
};

std::wstring Widen(const char* text, UINT codePage) {
    if (!text || !*text) return {};
    int n = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    // The count includes the terminator, so 1 is an empty text and 0 a failed conversion; both
    // give an empty string.
    if (n <= 1) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text, -1, out.data(), n);
    // Drops the converted terminator, since Text writes its own; a second zero would be read as
    // the next field.
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

// The predefined control classes have short codes in a template.
WORD PredefinedClass(const char* name) {
    struct Entry {
        const char* name;
        WORD code;
    };
    static const Entry table[] = {{"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
                                  {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    for (const Entry& e : table)
        if (::lstrcmpiA(name, e.name) == 0) return e.code;
    // Zero means no short code, and the caller then writes the class by name.
    return 0;
}

} // namespace

const wchar_t* JapaneseDialogFace() {
    // MS UI Gothic is Win32's Japanese dialog font. Where it is missing, GDI's choice for
    // Japanese text in its place is a Japanese face the system has (Yu Gothic, Meiryo ...).
    static const std::wstring face = [] {
        // Runs once, on the first call; the static string keeps the returned pointer valid
        // afterwards.
        const wchar_t* preferred = L"MS UI Gothic";
        LOGFONTW request{};
        request.lfHeight = -12;
        request.lfCharSet = SHIFTJIS_CHARSET;
        ::lstrcpynW(request.lfFaceName, preferred, LF_FACESIZE);
        std::wstring chosen = preferred;
        HFONT font = ::CreateFontIndirectW(&request);
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (font && dc) {
            HGDIOBJ old = ::SelectObject(dc, font);
            wchar_t name[LF_FACESIZE] = {};
            if (::GetTextCharset(dc) == SHIFTJIS_CHARSET && ::GetTextFaceW(dc, LF_FACESIZE, name))
                chosen = name;
            ::SelectObject(dc, old);
        }
        if (dc) ::DeleteDC(dc);
        if (font) ::DeleteObject(font);
        return chosen;
    }();
    return face.c_str();
}

std::vector<WORD> BuildDialogTemplate(const tv::DialogResource& dialog) {
    const UINT codePage = tv::ResourceCodePage(dialog.id);
    TemplateWriter w;
    DWORD style =
        dialog.style ? dialog.style : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    if (dialog.x == 0 && dialog.y == 0) style |= DS_CENTER;
    const bool systemFont = dialog.fontPoints == 0 || !dialog.fontName;
    const bool japanese = codePage == 932;
    // Flag and font fields hang on the same condition: without the flag, the size and face would
    // be read as control data. A Japanese dialog naming no font gets 9 points and the Japanese
    // face.
    const bool setFont = !systemFont || japanese;
    if (setFont) style |= DS_SETFONT;
    w.Dword(style);
    w.Dword(0);
    w.Word(static_cast<WORD>(dialog.controlCount));
    w.Word(static_cast<WORD>(dialog.x));
    w.Word(static_cast<WORD>(dialog.y));
    w.Word(static_cast<WORD>(dialog.width ? dialog.width : 200));
    w.Word(static_cast<WORD>(dialog.height ? dialog.height : 120));
    w.Word(0); // no menu
    w.Word(0); // the dialog class
    w.Text(Widen(dialog.caption, codePage));
    if (setFont) {
        w.Word(static_cast<WORD>(systemFont ? 9 : dialog.fontPoints));
        w.Text(systemFont ? std::wstring(JapaneseDialogFace()) : Widen(dialog.fontName, codePage));
    }
    for (int i = 0; i < dialog.controlCount; ++i) {
        const tv::DialogControl& c = dialog.controls[i];
        w.AlignDword();
        w.Dword(c.style | WS_CHILD);
        w.Dword(0);
        w.Word(static_cast<WORD>(c.x));
        w.Word(static_cast<WORD>(c.y));
        w.Word(static_cast<WORD>(c.width));
        w.Word(static_cast<WORD>(c.height));
        w.Word(static_cast<WORD>(c.id));
        // 0xFFFF announces a class code instead of a name: "edit" becomes 0xFFFF, 0x81.
        if (WORD code = c.className ? PredefinedClass(c.className) : 0) {
            w.Word(0xFFFF);
            w.Word(code);
        } else {
            w.Text(Widen(c.className ? c.className : "STATIC", codePage));
        }
        w.Text(Widen(c.text, codePage));
        w.Word(0); // no creation data
    }
    return w.Take();
}

} // namespace tv::win32
