#!/usr/bin/env bash
# End-to-end tests of the real TAVRIN.EXE under Wine: a fresh prefix in a Wine virtual desktop on
# Xvfb, real X input from xdotool, Wine's notepad as the target and our probe as the eyes.
#
# Usage: e2e/run-e2e.sh [test-name ...]     (no names: every test)
# Prints one line per test and a final "N passed, M failed"; exit code 0 only when none failed.
# Screenshots and per-test logs go to build/e2e-artifacts/.
set -u

E2E_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$E2E_ROOT/e2e/lib.sh"

CONFIG_EXAMPLE="$E2E_ROOT/e2e/configs/example.ini"

# --- Per-test scene -----------------------------------------------------------------------------
# Each test runs in a subshell in its own copy of dist/windows, with the Windows directory's
# tavrin.ini chosen by the test; afterwards every program it started is ended.
RUN_DIR=""
TAVRIN_PID=""

use_config() { cp "$1" "$WINEPREFIX/drive_c/windows/tavrin.ini"; }

fresh_run_dir() {
    RUN_DIR=$(mktemp -d "$E2E_WORK/run.XXXXXX")
    cp "$E2E_DIST/TAVRIN.EXE" "$E2E_DIST/TAVRIN.DLL" "$RUN_DIR/"
    cp -r "$E2E_DIST/help" "$RUN_DIR/"
}

start_tavrin() {
    start_program "$RUN_DIR" TAVRIN.EXE "$@"
    TAVRIN_PID=$LAST_PID
    probe --wait 20 find TAVRIN >/dev/null ||
        { report_start "TAVRIN's window did not appear" "$TAVRIN_PID"; return 1; }
    # Running means the hooks are in: the last step before the message loop.
    wait_until 20 probe tavrin hooks || { echo "TAVRIN did not answer"; return 1; }
}

# Ends TAVRIN as the user does: Close on its system menu.
close_tavrin() {
    probe post TAVRIN 0x0112 0xF060 >/dev/null # WM_SYSCOMMAND, SC_CLOSE
    wait_exit 20 "$TAVRIN_PID"
}

start_notepad() {
    local before
    before=$(probe count '*Notepad')
    start_program "$RUN_DIR" notepad.exe "$@"
    wait_until 20 bash -c "[ \"\$(wine '$E2E_PROBE' count '*Notepad' 2>/dev/null | tr -d '\r')\" -gt $before ]" ||
        { report_start "Notepad did not start" "$LAST_PID"; return 1; }
}

# Clicks into Notepad's text so that it is the active window with the focus.
focus_notepad() {
    local xy
    xy=$(window_centre '*Notepad') || { echo "no Notepad"; return 1; }
    e2e_focus_desktop
    xdotool mousemove $xy click 1
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q 'Notepad'" ||
        { echo "Notepad is not in the foreground"; probe foreground; return 1; }
}

end_scene() {
    # Ends every program of the test's Wine session — TAVRIN, notepads, message boxes — by
    # ending the session's own wineserver; the next test starts a new one in the same prefix.
    timeout 30 wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
    true
}

expect() { # expect DESCRIPTION COMMAND...
    local what=$1
    shift
    "$@" || { echo "expected: $what"; return 1; }
}

# --- Tests -------------------------------------------------------------------------------------
SYSMENU_EN='61456	&Move
-
61536	&Close\tAlt+F4
-
100	Define Menu  (&S)...
101	Define Curren&t Application...
102	&Preferences...
103	&Help
104	&About TAVRIN...'

SYSMENU_JA='61456	&Move
-
61536	&Close\tAlt+F4
-
100	メニュー登録(&S)...
101	カレントアプリのメニュー登録(&T)...
102	TAVRIN設定(&P)...
103	TAVRINの使用方法(&H)
104	TAVRINについて(&A)...'

test_startup_english() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    expect "the resident window is an icon" bash -c "wine '$E2E_PROBE' windows | grep -q 'Tavrin	visible,iconic	TAVRIN'"
    local menu icon
    menu=$(probe tavrin sysmenu)
    [ "$menu" = "$SYSMENU_EN" ] || { echo "system menu:"; echo "$menu"; return 1; }
    [ "$(probe tavrin 'class Rimframe')" = registered ] ||
        { echo "TAVRIN.DLL's frame class is not registered"; return 1; }
    icon=$(probe tavrin icon)
    [ "$icon" = "$(icon_picture ICON_1)" ] || { echo "class icon:"; echo "$icon"; return 1; }
    open_system_menu || return 1
    screenshot system-menu-english
    xdotool key Escape
    close_tavrin || { echo "TAVRIN did not end"; return 1; }
    [ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; return 1; }
}

test_startup_japanese() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /J || return 1
    local menu
    menu=$(probe tavrin sysmenu)
    [ "$menu" = "$SYSMENU_JA" ] || { echo "system menu:"; echo "$menu"; return 1; }
    open_system_menu || return 1
    screenshot system-menu-japanese
    xdotool key Escape
    close_tavrin
}

# Clicking the icon opens its system menu, as in Windows 3.1.
open_system_menu() {
    local xy
    xy=$(window_centre TAVRIN) || return 1
    e2e_focus_desktop
    xdotool mousemove $xy click 1
    probe --wait 10 menu-shown >/dev/null || { echo "the system menu did not open"; return 1; }
}

icon_picture() { # the rows of an icon of resources/pictures.txt
    awk -v name="$1" '$1 == "icon" && $2 == name { on = 1; next }
        on && /^[.#o]+$/ { print; if (++n == 32) exit }' "$E2E_ROOT/resources/pictures.txt"
}

# What a program started for a window did instead (WHAT did not happen): whether its process
# (PID, started by this shell) still runs or how it ended, and the windows on the desktop.
report_start() { # report_start WHAT PID
    local state="still runs" code
    if ! running "$2"; then
        wait "$2"
        code=$?
        state="ended with exit code $code"
    fi
    echo "$1; the program $state; the windows:"
    probe windows
    if [ -s "${LAST_ERRORS:-}" ]; then
        echo "what Wine said of it:"
        tail -n 20 "$LAST_ERRORS" | sed 's/^/    /'
    fi
}

test_second_instance_refused() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    local first=$TAVRIN_PID
    start_program "$RUN_DIR" TAVRIN.EXE /E
    local second=$LAST_PID
    local text
    text=$(probe --wait 20 dialog-text TAVRIN) || { report_start "no message box" "$second"; return 1; }
    [ "$text" = "Already exist." ] || { echo "message: $text"; return 1; }
    screenshot second-instance
    probe click TAVRIN 1 >/dev/null # OK
    wait_exit 20 "$second" || { echo "the second instance did not end"; return 1; }
    expect "the first instance still runs" running "$first"
    expect "the first instance still answers" probe tavrin hooks
    TAVRIN_PID=$first
    close_tavrin
}

refused_dll() { # refused_dll: TAVRIN.DLL as the test arranged it must stop the start-up
    start_program "$RUN_DIR" TAVRIN.EXE /E
    TAVRIN_PID=$LAST_PID
    local text
    text=$(probe --wait 20 dialog-text TAVRIN) || { report_start "no message box" "$TAVRIN_PID"; return 1; }
    [ "$text" = "TAVRIN.DLL not found." ] || { echo "message: $text"; return 1; }
    screenshot "$1"
    probe click TAVRIN 1 >/dev/null
    wait_exit 20 "$TAVRIN_PID" || { echo "TAVRIN did not end"; return 1; }
    [ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; return 1; }
}

test_missing_dll_refused() {
    use_config "$CONFIG_EXAMPLE"
    rm "$RUN_DIR/TAVRIN.DLL"
    refused_dll missing-dll
}

test_foreign_dll_refused() {
    use_config "$CONFIG_EXAMPLE"
    # Some other library under our name: it loads, but it is not TAVRIN's companion.
    cp "$WINEPREFIX/drive_c/windows/system32/version.dll" "$RUN_DIR/TAVRIN.DLL"
    refused_dll foreign-dll
}

test_close_ends_process() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    close_tavrin || { echo "TAVRIN did not end after Close"; return 1; }
    [ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; return 1; }
    expect "no TAVRIN window is left" bash -c "! wine '$E2E_PROBE' find TAVRIN >/dev/null 2>&1"
}

# A new main window of an application with placement on goes to its saved rectangle: the
# creation of top-level windows reaches the program's call-window-procedure hook.
test_window_placement() {
    use_config "$E2E_ROOT/e2e/configs/placement.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' rect '*Notepad' 2>/dev/null | tr -d '\r')\" = '100 50 740 530' ]" ||
        { echo "Notepad is at $(probe rect '*Notepad'), not 100 50 740 530"; return 1; }
    screenshot window-placement
    close_tavrin
}

# Windows silently drops a low-level hook that was too slow; the watchdog notices input that the
# hooks did not see and puts them back.
test_dropped_hook_reinstalled() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    [ "$(probe tavrin hooks)" = "keyboard=1 mouse=1 create=1 reinstalls=0" ] ||
        { echo "hooks at start: $(probe tavrin hooks)"; return 1; }
    probe tavrin drop-hooks >/dev/null
    e2e_focus_desktop
    xdotool mousemove 400 300 mousemove 420 310 key shift
    wait_until 15 bash -c "wine '$E2E_PROBE' tavrin hooks 2>/dev/null | grep -q 'reinstalls=1'" ||
        { echo "not reinstalled: $(probe tavrin hooks)"; return 1; }
    [ "$(probe tavrin hooks)" = "keyboard=1 mouse=1 create=1 reinstalls=1" ] ||
        { echo "hooks after: $(probe tavrin hooks)"; return 1; }
    close_tavrin
}

# --- The pop-up menu and the commands --------------------------------------------------------------
# Notepad's text with its line ends as they are (the probe ends it with one more line feed).
edit_text_is() { [ "$(wine "$E2E_PROBE" edit-text "$1" 2>/dev/null | od -An -c | tr -s ' ')" = "$(printf '%s\n' "$2" | od -An -c | tr -s ' ')" ]; }

menu_closed() { ! probe menu-shown >/dev/null; }

# The keys as TAVRIN's hooks and its own key synthesis saw them, with their moments.
key_trace() { probe tavrin trace | grep -v ' message ' | tail -40; }

no_reinstall() {
    [ "$(probe tavrin hooks)" = "keyboard=1 mouse=1 create=1 reinstalls=0" ] ||
        { echo "hooks: $(probe tavrin hooks)"; return 1; }
}

# Opens the menu with a key combination and chooses the entry after DOWNS presses of Down.
# With a fourth argument, the menu must have an entry of that label (else it is another menu).
choose_from_menu() { # choose_from_menu KEYS DOWNS SCREENSHOT [LABEL]
    xdotool key "$1"
    probe --wait 10 menu-shown >/dev/null || { echo "no menu after $1"; return 1; }
    if [ -n "${4:-}" ] && ! probe tavrin popup | cut -f2 | grep -qx "$4"; then
        echo "$1 showed another menu:"
        probe tavrin popup
        key_trace
        xdotool key Escape
        return 1
    fi
    [ -n "$3" ] && screenshot "$3"
    local i
    for ((i = 0; i < $2; i++)); do xdotool key --delay 50 Down; done
    xdotool key Return
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
}

test_hotkey_menu_greeting() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool key ctrl+F1
    probe --wait 10 menu-shown >/dev/null || { echo "Ctrl+F1 showed no menu"; return 1; }
    local popup
    popup=$(probe tavrin popup)
    printf '%s\n' "$popup" | grep -qx '2	Greeting\\tCtrl+G' || { echo "pop-up:"; echo "$popup"; return 1; }
    printf '%s\n' "$popup" | grep -qx 'popup	Tools' || { echo "pop-up:"; echo "$popup"; return 1; }
    screenshot popup-menu-hotkey
    xdotool key --delay 80 Down Down Return
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\n' ||
        { echo "Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    # What the user types next is text: Notepad does not take it as Ctrl combinations.
    xdotool type --delay 80 abc
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\nabc' ||
        { echo "after typing abc Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    no_reinstall || return 1
    close_tavrin
}

# The hot key's menu comes up where the pointer is, after the pointer has moved and rested
# (under Wine, once it has been still for 100 ms, asking for the cursor goes to the X server).
test_hotkey_menu_at_pointer() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    local centre
    centre=$(window_centre '*Notepad')
    set -- $centre
    local cx=$1 cy=$2 point
    for point in "$((cx - 120)) $((cy - 60))" "$((cx + 40)) $((cy + 30))"; do
        set -- $point
        xdotool mousemove "$1" "$2"
        sleep 0.3 # the pointer at rest
        xdotool key ctrl+F1
        probe --wait 10 menu-shown >/dev/null || { echo "Ctrl+F1 showed no menu"; return 1; }
        local rect
        rect=$(probe tavrin popup-rects | awk '$1 == 0 { print $2, $3 }')
        set -- $point $rect
        xdotool key Escape
        wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
        [ $# -eq 4 ] && [ $(($3 - $1)) -ge 0 ] && [ $(($3 - $1)) -le 12 ] &&
            [ $(($4 - $2)) -ge 0 ] && [ $(($4 - $2)) -le 12 ] ||
            { echo "pointer at $point, the menu's first entry at ${rect:-nothing}"; return 1; }
    done
    no_reinstall || return 1
    close_tavrin
}

test_right_click_menu() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool click 3
    probe --wait 10 menu-shown >/dev/null || { echo "a right click showed no menu"; return 1; }
    probe tavrin popup | grep -q 'Greeting' || { echo "not TAVRIN's menu: $(probe tavrin popup)"; return 1; }
    screenshot popup-menu-right-click
    xdotool key Escape
    wait_until 10 menu_closed || { echo "a menu is still open (Notepad's own?)"; return 1; }
    no_reinstall || return 1
    close_tavrin
}

test_item_hotkey() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool key ctrl+g
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\n' ||
        { echo "Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    close_tavrin
}

test_exec_starts_notepad() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    choose_from_menu ctrl+shift+F5 1 popup-menu-double-click || return 1
    wait_until 20 bash -c "[ \"\$(wine '$E2E_PROBE' count '*Notepad' 2>/dev/null | tr -d '\r')\" = 2 ]" ||
        { echo "Notepads: $(probe count '*Notepad')"; return 1; }
    close_tavrin
}

test_active_brings_forward() {
    use_config "$E2E_ROOT/e2e/configs/commands.ini"
    printf 'other\r\n' >"$WINEPREFIX/drive_c/other.txt"
    start_tavrin /E || return 1
    start_notepad 'C:\other.txt' || return 1
    start_notepad || return 1
    focus_notepad || return 1 # the untitled one, started last, is on top
    probe foreground | grep -q 'Untitled - Notepad' || { echo "$(probe foreground)"; return 1; }
    choose_from_menu ctrl+shift+F5 1 "" || return 1
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q 'other.txt - Notepad'" ||
        { echo "foreground: $(probe foreground)"; return 1; }
    close_tavrin
}

# Press mode: right button down in Notepad, drag onto Greeting, release: the get-message hook's
# rewritten messages (a move as a left press, the release as a left release) choose the item.
test_press_and_drag_chooses() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool mousedown 3
    probe --wait 10 menu-shown >/dev/null || { xdotool mouseup 3; echo "no menu"; return 1; }
    local rect
    rect=$(probe tavrin popup-rects | awk '$1 == 1 { print $2, $3, $4, $5 }')
    [ -n "$rect" ] || { xdotool mouseup 3; echo "no entry rectangles"; return 1; }
    set -- $rect
    local x=$((($1 + $3) / 2)) y=$((($2 + $4) / 2))
    xdotool mousemove $((x - 10)) $((y - 4)) mousemove $x $y
    screenshot popup-menu-press-and-drag
    # The user holds the button: a release within 350 ms of the menu's appearance is a click,
    # which leaves the menu open.
    sleep 0.5
    xdotool mouseup 3
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\n' || {
        echo "Notepad has: $(probe edit-text '*Notepad'); menu: $(probe menu-shown || echo closed)"
        return 1
    }
    no_reinstall || return 1
    close_tavrin
}

# Press mode, a quick right click: the menu stays open, and the first move presses the left
# button for it. Escape closes the menu before any release: TAVRIN releases the button it
# pressed, so the window under the cursor is not left with a left press and no release.
press_record() { echo "$WINEPREFIX/drive_c/press.rec"; }
# The left presses the target got that no release followed (a release may come alone: the menu
# had the press).
press_record_open_presses() { awk '$0 == "L" { n++ } $0 == "l" && n > 0 { n-- } END { print n + 0 }' "$(press_record)"; }
press_record_all_released() { [ "$(press_record_open_presses)" = 0 ]; }
left_button_up() { ! wine "$E2E_PROBE" key-down 0x01 >/dev/null 2>&1; }
test_press_quick_click_releases_left() {
    use_config "$E2E_ROOT/e2e/configs/press.ini"
    start_tavrin /E || return 1
    start_program "$RUN_DIR" "$E2E_PROBE" recorder 'Press target' 200 150 800 600 'C:\press.rec'
    wait_until 20 probe find 'Press target' || { report_start "no target window" "$LAST_PID"; return 1; }
    local xy
    xy=$(window_centre 'Press target') || return 1
    e2e_focus_desktop
    xdotool mousemove $xy click 1
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q 'Press target'" ||
        { echo "the target is not in the foreground: $(probe foreground)"; return 1; }
    xdotool click 3
    probe --wait 10 menu-shown >/dev/null || { echo "a quick right click showed no menu"; return 1; }
    set -- $xy
    xdotool mousemove $(($1 + 10)) $(($2 + 6)) mousemove $(($1 + 20)) $(($2 + 12))
    wait_until 10 probe key-down 0x01 ||
        { echo "press mode did not press the left button for the menu"; return 1; }
    screenshot press-quick-click-menu
    xdotool key Escape
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
    wait_until 10 left_button_up || { echo "the left button stays down after the menu"; return 1; }
    wait_until 10 press_record_all_released ||
        { echo "the target is left with $(press_record_open_presses) left presses not released"; return 1; }
    close_tavrin
}

# A configuration that cannot be written (read-only file in a read-only directory) is read and
# used as it is, and is still the same afterwards.
test_read_only_config() {
    local dir="$WINEPREFIX/drive_c/readonly"
    mkdir -p "$dir"
    cp "$CONFIG_EXAMPLE" "$dir/TAVRIN.INI"
    chmod 444 "$dir/TAVRIN.INI"
    chmod 555 "$dir"
    local before
    before=$(sha256sum <"$dir/TAVRIN.INI")
    start_tavrin /E '/PC:\READONLY\TAVRIN.INI' || { chmod 755 "$dir"; return 1; }
    start_notepad || return 1
    focus_notepad || return 1
    xdotool key ctrl+g
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\n' ||
        { echo "Notepad has: $(probe edit-text '*Notepad')"; chmod 755 "$dir"; return 1; }
    close_tavrin
    [ "$(sha256sum <"$dir/TAVRIN.INI")" = "$before" ] || { echo "the file changed"; return 1; }
    [ "$(ls -A "$dir")" = "TAVRIN.INI" ] || { echo "left behind: $(ls -A "$dir")"; return 1; }
    chmod 755 "$dir"
}

# A right double click in Notepad: the first click shows Notepad's menu, the second, while it is
# on screen, switches to the double-click menu; the cursor ends where it was.
test_right_double_click_switches() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    local before
    before=$(xdotool getmouselocation | cut -d' ' -f1-2)
    xdotool click --repeat 2 --delay 120 3
    wait_until 10 bash -c "wine '$E2E_PROBE' tavrin popup 2>/dev/null | tr -d '\r' | grep -qx '1	Notepad'" ||
        { echo "pop-up: $(probe tavrin popup)"; return 1; }
    screenshot popup-menu-double-click-switch
    [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "$before" ] ||
        { echo "cursor at $(xdotool getmouselocation), was $before"; return 1; }
    xdotool key Escape
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
    close_tavrin
}

# With "Desktop" on, a right double click on the desktop shows the double-click menu.
test_desktop_double_click() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool mousemove 900 600 click --repeat 2 --delay 120 3
    wait_until 10 bash -c "wine '$E2E_PROBE' tavrin popup 2>/dev/null | tr -d '\r' | grep -qx '1	Notepad'" ||
        { echo "pop-up: $(probe tavrin popup)"; return 1; }
    screenshot popup-menu-desktop
    xdotool key Escape
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
    close_tavrin
}

# A single right click on the desktop (Desktop on) shows the menu of the application the user
# was working in: the desktop is no application, and a click on it leaves that one active; the
# item chosen types into it.
test_desktop_single_click() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool mousemove 900 600 click 3
    wait_until 10 bash -c "wine '$E2E_PROBE' tavrin popup 2>/dev/null | tr -d '\r' | grep -qx '1	Time stamp'" ||
        { echo "pop-up: $(probe tavrin popup); $(probe foreground | head -1)"; return 1; }
    screenshot popup-menu-desktop-single
    xdotool key --delay 80 Down Down Return # Greeting
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\n' ||
        { echo "Notepad has: $(probe edit-text '*Notepad'); $(probe foreground | head -1)"; return 1; }
    close_tavrin
}

# The application closes while the command waits: its text goes nowhere, TAVRIN goes on.
test_target_closed_before_command() {
    use_config "$E2E_ROOT/e2e/configs/commands.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    choose_from_menu ctrl+shift+F5 2 "" || return 1
    # WM_CLOSE while the command waits 6 s (long enough for a slow machine to close Notepad
    # before the text comes: Notepad with text would ask whether to save it).
    probe post '*Notepad' 0x0010 0 >/dev/null
    wait_until 10 bash -c "! wine '$E2E_PROBE' find '*Notepad' >/dev/null 2>&1" ||
        { echo "Notepad did not close"; return 1; }
    # The command's text is due 6 s after it started; give it time to go wherever it goes.
    wait_until 10 bash -c "! wine '$E2E_PROBE' key-down 0x11 >/dev/null 2>&1"
    sleep 6
    expect "TAVRIN still runs" running "$TAVRIN_PID"
    expect "TAVRIN still answers" probe tavrin hooks
    start_notepad || return 1
    focus_notepad || return 1
    xdotool key ctrl+g
    wait_until 10 edit_text_is '*Notepad' $'Dear Sir,\r\n' ||
        { echo "Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    close_tavrin
}

# TAVRIN and Notepad, and Hold chosen from the double-click menu: its command latches Ctrl,
# waits 10 s and types x. Returns once Ctrl is down.
hold_ctrl_in_notepad() {
    use_config "$E2E_ROOT/e2e/configs/commands.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    choose_from_menu ctrl+shift+F5 3 "" Hold || return 1
    # A new probe each time: one probe that polls can go on reading the key state it first saw.
    wait_until 10 probe key-down 0x11 ||
        { echo "the command did not latch Ctrl; the keys TAVRIN saw:"; key_trace; return 1; }
}

# Close while a command holds Ctrl down: TAVRIN releases it as it ends.
test_close_while_holding_ctrl() {
    hold_ctrl_in_notepad || return 1
    close_tavrin || { echo "TAVRIN did not end"; return 1; }
    wait_until 10 bash -c "! wine '$E2E_PROBE' key-down 0x11 >/dev/null 2>&1" ||
        { echo "Ctrl is still down after TAVRIN ended"; return 1; }
}

# TAVRIN ends while its command holds Ctrl down: the key stays down until the user presses it.
test_killed_while_holding_ctrl() {
    hold_ctrl_in_notepad || return 1
    kill -9 "$TAVRIN_PID"
    wait_exit 20 "$TAVRIN_PID" || { echo "TAVRIN did not die"; return 1; }
    echo "after the kill Ctrl is $(probe key-down 0x11 >/dev/null && echo down || echo up)"
    e2e_focus_desktop
    xdotool key ctrl
    wait_until 10 bash -c "! wine '$E2E_PROBE' key-down 0x11 >/dev/null 2>&1" ||
        { echo "Ctrl is still down after the user pressed it"; return 1; }
    xdotool type --delay 50 abc
    wait_until 10 edit_text_is '*Notepad' 'abc' || { echo "Notepad has: $(probe edit-text '*Notepad')"; return 1; }
}

# A Ctrl that a command holds stays down when the X input focus moves while the command waits:
# the window that gets the X focus sets Wine's key state to the X server's, which never saw
# TAVRIN's presses. The command's "x" must reach Notepad as Ctrl+X (nothing typed), not as "x".
test_latched_ctrl_survives_x_focus_change() {
    hold_ctrl_in_notepad || return 1
    # The X focus to the Wine desktop, then into Notepad's own X window: Notepad reads that change.
    e2e_focus_desktop
    local w
    for w in $(xdotool search --name 'Notepad'); do xdotool windowfocus "$w"; done
    # Each read of TAVRIN's trace empties it: the reads are kept.
    local trace="$E2E_WORK/ctrl-trace"
    : >"$trace"
    wait_until 30 bash -c "wine '$E2E_PROBE' tavrin trace 2>/dev/null >>'$trace'; grep -q 'keybd_event-up 0x11' '$trace'" ||
        { echo "the command did not end; the keys TAVRIN saw:"; tail -40 "$trace"; return 1; }
    echo "Ctrl pressed again $(grep -c modifier-reasserted "$trace") times"
    xdotool type --delay 50 ok
    wait_until 10 edit_text_is '*Notepad' 'ok' ||
        { echo "Notepad has: '$(probe edit-text '*Notepad')'"; key_trace; return 1; }
    close_tavrin
}

# Scroll mode: the mouse belongs to TAVRIN (its capture) over Notepad; dragging scrolls Notepad's
# text, the right button ends the mode, and Notepad never saw the clicks.
test_scroll_mode() {
    use_config "$E2E_ROOT/e2e/configs/commands.ini"
    local i
    for ((i = 1; i <= 300; i++)); do printf 'line %d\r\n' "$i"; done >"$WINEPREFIX/drive_c/long.txt"
    start_tavrin /E || return 1
    start_notepad 'C:\long.txt' || return 1
    focus_notepad || return 1
    [ "$(probe first-line '*Notepad')" = 0 ] || { echo "first line $(probe first-line '*Notepad')"; return 1; }
    choose_from_menu ctrl+shift+F5 4 "" || return 1
    local xy
    xy=$(window_centre '*Notepad')
    set -- $xy
    xdotool mousemove "$1" "$2" mousedown 1
    for ((i = 1; i <= 12; i++)); do xdotool mousemove "$1" $(($2 - 10 * i)); done
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' first-line '*Notepad' 2>/dev/null | tr -d '\r')\" -gt 0 ]" ||
        { xdotool mouseup 1; echo "Notepad did not scroll"; return 1; }
    screenshot scroll-mode
    xdotool mouseup 1 click 3
    # Ended: a right click in Notepad pops the menu again, and Notepad's text has no selection
    # from the clicks that scroll mode took.
    xdotool mousemove "$1" "$2" click 3
    probe --wait 10 menu-shown >/dev/null || { echo "no menu after scroll mode"; return 1; }
    xdotool key Escape
    wait_until 10 menu_closed || return 1
    close_tavrin
}

# Scroll mode with TAVRIN's icon far off the screen, where Windows keeps minimised windows
# (Wine shows icons on the screen instead): the client coordinates of points right of x 775 no
# longer fit the 16 bits of a mouse message, and the drag there must still scroll Notepad.
test_scroll_mode_far_off_icon() {
    use_config "$E2E_ROOT/e2e/configs/commands.ini"
    local i
    for ((i = 1; i <= 300; i++)); do printf 'line %d\r\n' "$i"; done >"$WINEPREFIX/drive_c/long.txt"
    start_tavrin /E || return 1
    probe move TAVRIN -32000 -32000 >/dev/null
    wait_until 10 bash -c "wine '$E2E_PROBE' rect TAVRIN 2>/dev/null | grep -q '^-32000 -32000 '" ||
        { echo "TAVRIN's icon is at $(probe rect TAVRIN)"; return 1; }
    start_notepad 'C:\long.txt' || return 1
    probe move '*Notepad' 420 100 >/dev/null
    focus_notepad || return 1
    local rect
    rect=$(probe rect '*Notepad')
    set -- $rect
    local x=$(($3 - 60)) y=$((($2 + $4) / 2))
    [ "$x" -gt 1000 ] && x=1000
    [ "$x" -gt 820 ] || { echo "Notepad is at $rect: no room right of x 820"; return 1; }
    choose_from_menu ctrl+shift+F5 4 "" || return 1
    xdotool mousemove "$x" "$y" mousedown 1
    for ((i = 1; i <= 12; i++)); do xdotool mousemove "$x" $((y - 10 * i)); done
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' first-line '*Notepad' 2>/dev/null | tr -d '\r')\" -gt 0 ]" ||
        { xdotool mouseup 1 click 3; echo "Notepad did not scroll (drag at x $x)"; return 1; }
    screenshot scroll-mode-far-off-icon
    xdotool mouseup 1 click 3
    xdotool mousemove "$x" "$y" click 3
    probe --wait 10 menu-shown >/dev/null || { echo "no menu after scroll mode"; return 1; }
    xdotool key Escape
    wait_until 10 menu_closed || return 1
    close_tavrin
}

# Hot keys with Alt. TAVRIN swallows the hot key's key-down; were nothing put in its place,
# Notepad would see Alt go down and up alone, take it as a tap of Alt and give its menu bar the
# keys the user types next.
test_alt_item_hotkey_then_typing() {
    use_config "$E2E_ROOT/e2e/configs/alt_keys.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    xdotool key alt+F7
    wait_until 10 edit_text_is '*Notepad' 'hello' ||
        { echo "after Alt+F7 Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    xdotool type --delay 80 abc
    wait_until 10 edit_text_is '*Notepad' 'helloabc' || {
        screenshot alt-item-hotkey-typing
        echo "after typing abc Notepad has: $(probe edit-text '*Notepad')"
        return 1
    }
    no_reinstall || return 1
    close_tavrin
}

test_alt_popup_choice_then_typing() {
    use_config "$E2E_ROOT/e2e/configs/alt_keys.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    choose_from_menu alt+F1 1 "" || return 1
    wait_until 10 edit_text_is '*Notepad' 'hello' ||
        { echo "after the choice Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    xdotool type --delay 80 abc
    wait_until 10 edit_text_is '*Notepad' 'helloabc' || {
        screenshot alt-popup-choice-typing
        echo "after typing abc Notepad has: $(probe edit-text '*Notepad')"
        return 1
    }
    no_reinstall || return 1
    close_tavrin
}

# Help on the icon's menu opens the index page of the help folder beside TAVRIN.EXE in the
# browser (a stand-in, e2e/help_edit_tests.sh).
test_help_opens_index() {
    use_config "$CONFIG_EXAMPLE"
    use_stand_in_browser
    start_tavrin /E || return 1
    open_system_menu || return 1
    xdotool key --delay 80 Up Up Return # Help is the last but one entry
    wait_until 10 bash -c "wine '$E2E_PROBE' tavrin help 2>/dev/null | tr -d '\r' | grep -q 'help.index\.html\$'" ||
        { echo "help: $(probe tavrin help)"; return 1; }
    wait_until 20 grep -q 'help/index\.html' "$BROWSER_GIVEN" ||
        { echo "the browser was given: $(cat "$BROWSER_GIVEN" 2>/dev/null)"; return 1; }
    close_tavrin || { echo "TAVRIN did not end"; return 1; }
}

# --- Dialog templates -----------------------------------------------------------------------------
# Every dialog template in both languages, shown by PREVIEW.EXE as TAVRIN.EXE builds it, under a
# neutral procedure with the colour rule: no text clipped or without glyphs, no control covering
# another, English in Arial (Liberation Sans), Japanese in MS UI Gothic (a Japanese face). Each
# is kept as dialog-<id>.png.
DIALOG_TEMPLATE_IDS=(1 1001 2 1002 3 1003 4 1004 5 1005 6 1006 9 1009 10 1010 11 1011 12 1012 13 1013)

preview_says() { tr -d '\r' <"$1" | grep -q "$2"; } # preview_says OUTPUT PATTERN

test_dialog_templates() {
    cp "$E2E_PREVIEW" "$RUN_DIR/"
    local output="$RUN_DIR/preview.out" next="$RUN_DIR/next" id
    (cd "$RUN_DIR" &&
        exec wine PREVIEW.EXE next "${DIALOG_TEMPLATE_IDS[@]}" >"$output" 2>/dev/null) &
    local pid=$!
    for id in "${DIALOG_TEMPLATE_IDS[@]}"; do
        wait_until 20 preview_says "$output" "^ready $id\$" ||
            { echo "dialog $id was not shown"; tr -d '\r' <"$output"; return 1; }
        screenshot_of "dialog-$id" $(tr -d '\r' <"$output" | sed -n "s/^dialog $id //p") ||
            { echo "dialog $id did not settle on screen"; return 1; }
        touch "$next"
    done
    wait_exit 20 "$pid" || { echo "the preview did not end"; return 1; }
    local report faults
    report=$(tr -d '\r' <"$output")
    faults=$(grep -E '^(clipped|no-glyph|overlap|no dialog|TAVRIN.DLL)' <<<"$report")
    [ -z "$faults" ] || { echo "layout faults:"; echo "$faults"; return 1; }
    for id in "${DIALOG_TEMPLATE_IDS[@]}"; do
        local face expected="truetype Arial"
        [ "$id" -ge 1000 ] && expected="truetype MS UI Gothic"
        face=$(sed -n "s/^face $id //p" <<<"$report")
        [ "$face" = "$expected" ] || { echo "dialog $id is shown in '$face'"; return 1; }
    done
}

ALL_TESTS=(
    startup_english
    startup_japanese
    second_instance_refused
    missing_dll_refused
    foreign_dll_refused
    close_ends_process
    window_placement
    dropped_hook_reinstalled
    right_click_menu
    right_double_click_switches
    desktop_double_click
    desktop_single_click
    hotkey_menu_greeting
    hotkey_menu_at_pointer
    item_hotkey
    press_and_drag_chooses
    press_quick_click_releases_left
    exec_starts_notepad
    active_brings_forward
    target_closed_before_command
    close_while_holding_ctrl
    killed_while_holding_ctrl
    latched_ctrl_survives_x_focus_change
    read_only_config
    help_opens_index
    scroll_mode
    scroll_mode_far_off_icon
    alt_item_hotkey_then_typing
    alt_popup_choice_then_typing
    dialog_templates
)
. "$E2E_ROOT/e2e/dialog_tests.sh"
ALL_TESTS+=("${DIALOG_TESTS[@]}")
. "$E2E_ROOT/e2e/menu_dialog_tests.sh"
ALL_TESTS+=("${MENU_DIALOG_TESTS[@]}")
. "$E2E_ROOT/e2e/help_edit_tests.sh"
ALL_TESTS+=("${HELP_EDIT_TESTS[@]}")
. "$E2E_ROOT/e2e/bad_file_tests.sh"
ALL_TESTS+=("${BAD_FILE_TESTS[@]}")
. "$E2E_ROOT/e2e/load_tests.sh"
ALL_TESTS+=("${LOAD_TESTS[@]}")

# --- Driver ----------------------------------------------------------------------------------------
main() {
    local selected=("$@")
    [ ${#selected[@]} -eq 0 ] && selected=("${ALL_TESTS[@]}")
    e2e_ensure_tools || { echo "0 passed, 1 failed"; return 1; }
    e2e_build || { echo "0 passed, 1 failed"; return 1; }
    rm -rf "$E2E_ARTIFACTS"
    mkdir -p "$E2E_ARTIFACTS"
    E2E_WORK=$(mktemp -d /tmp/tavrin-e2e.XXXXXX)
    trap 'e2e_teardown' EXIT
    e2e_start_xvfb || { echo "0 passed, 1 failed"; return 1; }
    log "Creating a fresh Wine prefix in $E2E_WORK/prefix"
    e2e_make_prefix "$E2E_WORK/prefix"
    local passed=0 failed=0 flaky=0 name
    for name in "${selected[@]}"; do
        local started=$SECONDS
        if run_one "$name"; then
            passed=$((passed + 1))
            echo "PASS $name ($((SECONDS - started)) s)"
            continue
        fi
        # A failed first try fails the run. The second try, in a fresh scene, only tells a flaky
        # test (a race to find) from one that fails every time; both logs are kept.
        failed=$((failed + 1))
        mv "$E2E_ARTIFACTS/$name.log" "$E2E_ARTIFACTS/$name.first-try.log"
        local first=$((SECONDS - started))
        if run_one "$name"; then
            flaky=$((flaky + 1))
            echo "FLAKY $name: failed, then passed ($first s, then $((SECONDS - started - first)) s)"
            sed 's/^/    /' "$E2E_ARTIFACTS/$name.first-try.log" | tail -20
        else
            echo "FAIL $name: failed twice ($((SECONDS - started)) s)"
            sed 's/^/    /' "$E2E_ARTIFACTS/$name.first-try.log" | tail -10
            echo "    -- second try:"
            sed 's/^/    /' "$E2E_ARTIFACTS/$name.log" | tail -20
        fi
    done
    echo "$passed passed, $failed failed ($flaky of them flaky)"
    [ "$failed" -eq 0 ]
}

# One try of a test in a fresh scene; a failure leaves a screenshot.
run_one() {
    local name=$1 status=0
    fresh_run_dir
    (set -u; e2e_start_desktop && timeout_guard "${E2E_TRY_LIMIT:-180}" "test_$name") \
        >"$E2E_ARTIFACTS/$name.log" 2>&1 || status=1
    [ $status -eq 0 ] || screenshot "failed-$name"
    end_scene
    return $status
}

# Runs a test function with a time limit: a hung test fails instead of hanging the run.
timeout_guard() {
    local limit=$1
    shift
    "$@" &
    local pid=$!
    local deadline=$((SECONDS + limit))
    while kill -0 "$pid" 2>/dev/null; do
        if [ $SECONDS -ge $deadline ]; then
            echo "timed out after $limit s"
            kill "$pid" 2>/dev/null
            return 1
        fi
        sleep 0.2
    done
    wait "$pid"
}

e2e_teardown() {
    end_scene
    [ -n "${WINEPREFIX:-}" ] && timeout 20 wineserver -k 2>/dev/null
    [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    [ -n "${E2E_WORK:-}" ] && rm -rf "$E2E_WORK"
}

main "$@"
