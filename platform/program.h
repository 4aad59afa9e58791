// What a backend may call in the program: the entry point and a few queries. Backends include
// this header and nothing else of the program.
#pragma once

#include "platform/api.h"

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
// Returns every piece of program state to what it is before start-up (the simulated desktop runs
// many programs in one process).
void ResetProgramState();

} // namespace tv
