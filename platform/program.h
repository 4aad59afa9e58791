// What a backend may call in the program: the entry point and a few queries. Backends include
// this header and nothing else of the program.
#pragma once

#include "platform/api.h"

#include <cstdint>

namespace tv {

// The entry point (WinMain): both backends call it.
int TavrinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine,
               int showCommand);
// Non-zero while a pop-up has been requested and not yet shown.
int PopupRequested();
// Non-zero while the get-message hook acts on mouse moves (a pop-up menu is on screen, for
// press-and-drag). At other times it passes every move as it is, so a backend that builds each
// mouse message at a cost need not build the moves.
int MouseMovesWatched();
// How many times the configuration file has been read whole (at start-up, and again after each
// edit by hand), for the diagnostics channel.
unsigned ConfigLoadCount();
// The resident window, or null before start-up and after shut-down.
HWND ProgramResidentWindow();
// Loads string id + 1000 * LanguageIndex; with an argument the string is a format with one %s.
// The result goes to out (256 bytes) or, when out is null, to a shared buffer.
const char* LoadText(UINT id, char* out, const char* argument);
// A chord on which the keyboard hook acts: a virtual key pressed with exactly these modifiers
// held (bits: 1 Alt, 2 Ctrl, 4 Shift).
struct HotKeyChord {
    WORD modifiers = 0;
    BYTE virtualKey = 0;
    bool operator==(const HotKeyChord&) const = default;
};
// Every chord the keyboard hook can match while a window of the given title is active: the pop-up
// hot key and item hot keys of the title's application and of the double-click menu, each once,
// ordered by modifiers and key. A backend that must claim hot keys before the hook sees them (X11
// grabs) asks for it whenever the active window, its title or the configuration may have changed;
// changeCount moves on exactly when the list differs from the one the last call gave.
struct HotKeyChordList {
    static constexpr int LIMIT = 8 * 256;
    int count = 0;
    HotKeyChord chords[LIMIT];
    std::uint32_t changeCount = 0;
};
const HotKeyChordList& HotKeyChords(const char* title);
// Returns every piece of program state to what it is before start-up (the simulated desktop runs
// many programs in one process).
void ResetProgramState();

} // namespace tv
