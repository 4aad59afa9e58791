# e2e tests of the help (the pages of TAVRIN's language, and a message naming the page when no
# browser can show it) and of the configuration file edited by hand while TAVRIN runs. Sourced by
# e2e/run-e2e.sh after dialog_tests.sh and menu_dialog_tests.sh, whose helpers they use.

# The programs Wine's winebrowser tries for a page, for the tests that follow (a comma-separated
# list of commands): one that is nowhere, or a stand-in browser that writes down its arguments.
# HTML pages open with winebrowser (the prefix is made without mshtml, which would register it).
set_wine_browsers() {
    local reg="$E2E_WORK/browsers.reg"
    printf 'REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.html]\n@="htmlfile"\n\n[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\n"Browsers"="%s"\n' "$1" >"$reg"
    timeout 60 wine regedit "$reg" >/dev/null 2>&1
}

# help_message_says TEXT...: the message box "TAVRIN" shows, containing every TEXT.
help_message_says() {
    local text part
    text=$(probe --wait 20 dialog-text TAVRIN) || { echo "no message box"; probe windows; return 1; }
    for part in "$@"; do
        [[ "$text" == *"$part"* ]] || { echo "the message says: $text"; return 1; }
    done
}

test_help_without_browser() {
    use_config "$CONFIG_EXAMPLE"
    set_wine_browsers tavrin-no-such-browser
    start_tavrin /E || return 1
    open_system_menu || return 1
    xdotool key --delay 80 Up Up Return # Help
    help_message_says "No browser could be started to show the help. Open " \
        '\help\index.html in a browser.' || return 1
    screenshot help-no-browser-english
    probe click TAVRIN 1 >/dev/null
    wait_until 10 bash -c "! wine '$E2E_PROBE' dialog-text TAVRIN >/dev/null 2>&1" ||
        { echo "the message did not close"; return 1; }
    close_tavrin
}

# The Help button of a dialog, in Japanese: the Japanese page is the one named.
test_help_without_browser_japanese() {
    use_config "$CONFIG_EXAMPLE"
    set_wine_browsers tavrin-no-such-browser
    start_tavrin /J || return 1
    tavrin_command 3 || return 1 # Preferences
    wait_dialog "TAVRIN設定" || return 1
    click_item "TAVRIN設定" 8 || return 1
    help_message_says "ヘルプを表示するブラウザーを起動できませんでした。" \
        '\help\ja\preferences.html' || return 1
    screenshot help-no-browser-japanese
    probe click TAVRIN 1 >/dev/null
    close_tavrin
}

# A stand-in browser for winebrowser, which writes what it is given to BROWSER_GIVEN.
BROWSER_GIVEN=""
use_stand_in_browser() {
    local browser="$E2E_WORK/browser.sh"
    BROWSER_GIVEN="$E2E_WORK/browser.given"
    rm -f "$BROWSER_GIVEN"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$BROWSER_GIVEN" >"$browser"
    chmod +x "$browser"
    set_wine_browsers "$browser"
}

test_help_japanese_opens() {
    use_config "$CONFIG_EXAMPLE"
    use_stand_in_browser
    local given=$BROWSER_GIVEN
    start_tavrin /J || return 1
    open_system_menu || return 1
    xdotool key --delay 80 Up Up Return # Help
    wait_until 20 grep -q 'help/ja/index\.html' "$given" ||
        { echo "the browser was given: $(cat "$given" 2>/dev/null); TAVRIN: $(probe tavrin help)"; return 1; }
    grep -q '<html lang="ja">' "$RUN_DIR/help/ja/index.html" || { echo "the page is not Japanese"; return 1; }
    expect "no message" bash -c "! wine '$E2E_PROBE' dialog-text TAVRIN >/dev/null 2>&1"
    close_tavrin
}

# --- A hand edit of the file ----------------------------------------------------------------------
# Adds an item with the hot key Ctrl+F9 (a key Notepad ignores) to the section, as an editor
# would: one more line after its header, the file replaced.
hand_edit_add_item() { # hand_edit_add_item SECTION
    local ini="$WINEPREFIX/drive_c/windows/tavrin.ini"
    awk -v header="[$1]" '{ print } $0 == header || $0 == header "\r" { print "Edited=<2i>@edited@\r" }' \
        "$ini" >"$ini.new" && mv -f "$ini.new" "$ini"
}
# Clicks into Notepad's text near its top-left corner, away from dialogs in the middle.
focus_notepad_corner() {
    local rect
    rect=$(probe rect '*Notepad') || { echo "no Notepad"; return 1; }
    set -- $rect
    e2e_focus_desktop
    xdotool mousemove $(($1 + 40)) $(($2 + 80)) click 1
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q 'Notepad'" ||
        { echo "Notepad is not in the foreground"; probe foreground; return 1; }
}
loads_above() { [ "$(probe tavrin loads)" -gt "$1" ]; }

test_hand_edit_seen() {
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    local loads
    loads=$(probe tavrin loads)
    hand_edit_add_item '*Notepad'
    wait_until 10 loads_above "$loads" || { echo "the edit was not read: $(probe tavrin loads) loads"; return 1; }
    xdotool key ctrl+F9
    wait_until 10 edit_text_is '*Notepad' 'edited' ||
        { echo "Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    close_tavrin
}

# While Menu Definition is open the file is not read again (the dialog holds what it shows); once
# the dialogs are closed it is.
test_hand_edit_waits_for_menu_definition() {
    local apps="Application Definition" menu="Menu Definition"
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    start_notepad || return 1
    probe move '*Notepad' 780 0 >/dev/null # right of the dialogs (they come up in the middle) and the icon
    open_notepad_menu "$apps" "$menu" || return 1
    local loads
    loads=$(probe tavrin loads)
    hand_edit_add_item '*Notepad'
    focus_notepad_corner || return 1
    xdotool key ctrl+F9 x
    wait_until 10 edit_text_is '*Notepad' 'x' ||
        { echo "with Menu Definition open, Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    [ "$(probe tavrin loads)" = "$loads" ] || { echo "the file was read again under the dialog"; return 1; }
    close_menu_dialogs "$apps" "$menu" || return 1
    wait_until 10 loads_above "$loads" || { echo "not read after the dialogs closed"; return 1; }
    focus_notepad_corner || return 1
    xdotool key ctrl+End ctrl+F9
    wait_until 10 edit_text_is '*Notepad' 'xedited' ||
        { echo "after the dialogs, Notepad has: $(probe edit-text '*Notepad')"; return 1; }
    close_tavrin
}

HELP_EDIT_TESTS=(
    help_without_browser
    help_without_browser_japanese
    help_japanese_opens
    hand_edit_seen
    hand_edit_waits_for_menu_definition
)
