// TAVRIN's resources (strings, dialog templates, icons, cursors) as tables for both backends.
//
// The tables are generated from resources/*.txt by resources/resgen.cpp. English resources have
// ids below 1000, the Japanese resource of English id n has id n + 1000. Texts are zero-ended
// byte strings in the code page of their language: Windows-1252 for English, Shift-JIS (code
// page 932) for Japanese.
#pragma once

#include <cstdint>

namespace tv {

// The code page of the texts of resource id: 1252 for English ids, 932 for Japanese ones.
constexpr unsigned ResourceCodePage(int id) {
    return id >= 1000 ? 932u : 1252u;
}

// The text of string resource id in its language's code page, or nullptr.
const char* ResourceString(unsigned id);

struct DialogControl {
    int id;                  // -1 for a control nobody addresses
    const char* className;   // "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "Rimframe", ...
    std::uint32_t style;     // window style bits
    int x, y, width, height; // dialog units
    const char* text;        // in the language's code page
};

struct DialogResource {
    int id;
    const char* caption;     // in the language's code page
    int fontPoints;          // 0: the system font
    const char* fontName;    // nullptr with the system font
    std::uint32_t style;     // window style bits of the dialog; 0 when the template gives none
    int x, y, width, height; // dialog units; 0 when the template gives none
    const DialogControl* controls; // in tab order
    int controlCount;
};

// The dialog template of id, or nullptr when there is none.
const DialogResource* ResourceDialog(int id);

// Pixels of a picture row: '.' transparent, '#' black, 'o' white.
constexpr char kPixelTransparent = '.';
constexpr char kPixelBlack = '#';
constexpr char kPixelWhite = 'o';
constexpr int kPictureSize = 32;

struct PictureResource {
    const char* name; // icons: "ICON_1" .. "ICON_4"; cursors: "#1" .. "#3" (the numbered form)
    int id;           // cursors: 1 .. 3; icons: 0
    bool isCursor;
    int hotX, hotY;                 // cursors: the hot spot; icons: the centre
    const char* rows[kPictureSize]; // top row first, kPictureSize pixels each
};

const PictureResource* ResourceIcon(const char* name); // "ICON_1".."ICON_4", else nullptr
const PictureResource* ResourceCursor(int id);         // 1..3, else nullptr

} // namespace tv
