# e2e tests of the Menu Definition dialog and the item editor, sourced by e2e/run-e2e.sh after
# dialog_tests.sh (whose helpers they use): what a user does there, checked in tavrin.ini and in
# Notepad, and a screenshot of each of their dialogs in both languages.

CONFIG_MENUS="$E2E_ROOT/e2e/configs/menus.ini"
LONG_COMMAND='wordy00 wordy01 wordy02 wordy03 wordy04 wordy05 wordy06 wordy07 wordy08 wordy09 wordy10 wordy11 wordy12 wordy13 wordy14 wordy15 wordy16 wordy17 wordy18 wordy19 wordy20 wordy21 wordy22 wordy23 wordy24 wordy25 wordy26 wordy27 wordy28 wordy29 C:\windows\notepad.exe>'


# Opens the Menu Definition dialog of *Notepad through Application Definition.
open_notepad_menu() { # open_notepad_menu APPS-TITLE MENU-TITLE
    tavrin_command 5 || return 1
    wait_dialog "$1" || return 1
    click_line "$1" 103 '*Notepad' || return 1
    click_item "$1" 110 || return 1
    wait_dialog "$2" || return 1
}

# Closes Menu Definition and Application Definition with their Close buttons.
close_menu_dialogs() { # close_menu_dialogs APPS-TITLE MENU-TITLE
    click_item "$2" 106 || return 1
    wait_dialog_count "$2" 0 || return 1
    click_item "$1" 101 || return 1
    wait_dialog_count "$1" 0 || return 1
}

# Selects a row of a dialog's hot-key combo box from the keyboard: Home, then Down to the row.
choose_key_row() { # choose_key_row TITLE ID ROW
    click_item "$1" "$2" || return 1
    xdotool key Escape # the click opened the list; the box keeps the focus
    local keys=(Home) i
    for ((i = 0; i < $3; i++)); do keys+=(Down); done
    xdotool key --delay 30 "${keys[@]}"
}

# The open-file dialog builds its controls after it shows: wait for its Open button, then give
# the screen a moment to paint before a screenshot.
wait_painted() {
    wait_until 10 probe enabled "$1" 1 || { echo "\"$1\" has no Open button"; return 1; }
    sleep 0.5
}

# The first thing a user does: Define Current Application from Notepad, Add an item with a
# caption, the hot key Ctrl+F7 and a quoted text, Close; then Ctrl+F7 in Notepad types the text.
test_first_item() {
    use_config "$E2E_ROOT/e2e/configs/no_notepad.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    tavrin_command 4 || return 1
    wait_dialog "Add Current Application" || return 1
    xdotool key Return
    wait_dialog "Menu Definition" || return 1
    click_item "Menu Definition" 105 || return 1
    wait_dialog "Add Menu Item" || return 1
    click_item "Add Menu Item" 101 || return 1
    xdotool type --delay 60 "Greet"
    click_item "Add Menu Item" 141 || return 1 # Ctrl
    wait_until 10 probe checked "Add Menu Item" 141 || { echo "Ctrl did not check"; return 1; }
    choose_key_row "Add Menu Item" 143 55 || return 1 # F7
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' item-text 'Add Menu Item' 143 2>/dev/null | tr -d '\r')\" = F7 ]" ||
        { echo "key: $(probe item-text 'Add Menu Item' 143)"; return 1; }
    click_item "Add Menu Item" 102 || return 1
    xdotool type --delay 60 '"Hello from TAVRIN"'
    screenshot first-item-editor
    click_item "Add Menu Item" 1 || return 1
    wait_dialog_count "Add Menu Item" 0 || return 1
    wait_section 'Untitled*' 'Greet=<2g>@Hello from TAVRIN@' || return 1
    expect_lines "the item list" Greet "$(probe list-items 'Menu Definition' 101)" || return 1
    click_item "Menu Definition" 106 || return 1
    wait_dialog_count "Menu Definition" 0 || return 1
    focus_notepad || return 1
    xdotool key ctrl+F7
    wait_until 10 probe edit-has '*Notepad' 'Hello from TAVRIN' ||
        { echo "Notepad holds: $(probe edit-text '*Notepad')"; return 1; }
    screenshot first-item-typed
    close_tavrin
}

# Rename of a submenu that holds a submenu: both sections move, items in order, none left behind.
test_rename_submenu() {
    local apps="Application Definition" menu="Menu Definition"
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_line "$menu" 101 Tools || return 1
    click_item "$menu" 109 || return 1
    wait_dialog "Rename Menu Item" || return 1
    expect_lines "the name shown" Tools "$(probe item-text 'Rename Menu Item' 101)" || return 1
    probe set-edit-text "Rename Menu Item" Utilities >/dev/null
    click_item "Rename Menu Item" 1 || return 1
    wait_dialog_count "Rename Menu Item" 0 || return 1
    wait_section '*Notepad' "$(printf 'First=<F5>\nLast=abc\nUtilities=<Menu Utilities>')" ||
        return 1
    expect_lines "[*Notepad<Utilities>]" "$(printf 'One=1\nMore=<Menu More>\nTwo=2')" \
        "$(ini_section '*Notepad<Utilities>')" || return 1
    expect_lines "[*Notepad<Utilities><More>]" 'Deep=<Enter>' \
        "$(ini_section '*Notepad<Utilities><More>')" || return 1
    grep -q '^\[\*Notepad<Tools' "$(TAVRIN_INI)" && { echo "an old section stayed"; cat "$(TAVRIN_INI)"; return 1; }
    expect_lines "the item list" "$(printf 'First\nLast\nUtilities')" \
        "$(probe list-items "$menu" 101)" || return 1
    screenshot rename-submenu
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

# Item Up twice on the last row: the row climbs to the top and stays selected, a third Up does
# nothing and ItemDown takes it one place down again; the file follows each move.
test_item_up() {
    local apps="Application Definition" menu="Menu Definition"
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_line "$menu" 101 Last || return 1
    click_item "$menu" 103 || return 1
    wait_section '*Notepad' "$(printf 'First=<F5>\nLast=abc\nTools=<Menu Tools>')" || return 1
    click_item "$menu" 103 || return 1
    wait_section '*Notepad' "$(printf 'Last=abc\nFirst=<F5>\nTools=<Menu Tools>')" || return 1
    expect_lines "the item list" "$(printf 'Last\nFirst\nTools')" \
        "$(probe list-items "$menu" 101)" || return 1
    click_item "$menu" 103 || return 1 # at the top: nothing moves, the row stays selected
    click_item "$menu" 111 || return 1
    wait_section '*Notepad' "$(printf 'First=<F5>\nLast=abc\nTools=<Menu Tools>')" || return 1
    expect_lines "[*Notepad<Tools>] is unchanged" "$(printf 'One=1\nMore=<Menu More>\nTwo=2')" \
        "$(ini_section '*Notepad<Tools>')" || return 1
    screenshot item-up
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

# Select Window types an ACTIVE command for the running Notepad: its title pattern and program.
test_select_window_active() {
    local apps="Application Definition" menu="Menu Definition" editor="Add Menu Item"
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    start_notepad || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$editor" || return 1
    click_item "$editor" 101 || return 1
    xdotool type --delay 60 "Go"
    click_item "$editor" 113 || return 1
    wait_dialog "Select Window" || return 1
    probe list-items "Select Window" 101 | grep -qx 'Untitled - Notepad' ||
        { echo "the list: $(probe list-items 'Select Window' 101)"; return 1; }
    screenshot select-window
    click_line "Select Window" 101 'Untitled - Notepad' 2 || return 1 # a double click chooses
    wait_dialog_count "Select Window" 0 || return 1
    local command
    wait_until 10 bash -c "wine '$E2E_PROBE' item-text '$editor' 102 2>/dev/null | grep -qi '^<Active \"Untitled\\*\" .*notepad.exe>'" ||
        { echo "command: $(probe item-text "$editor" 102)"; return 1; }
    command=$(probe item-text "$editor" 102)
    click_item "$editor" 1 || return 1
    wait_dialog_count "$editor" 0 || return 1
    local stored=${command//\"/@}
    wait_section '*Notepad' "$(printf 'First=<F5>\nTools=<Menu Tools>\nLast=abc\nGo=%s' "$stored")" ||
        return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

# The program browser opens with its title; the chosen file types an EXEC command.
test_program_browser_exec() {
    local apps="Application Definition" menu="Menu Definition" editor="Add Menu Item"
    local browser="Select Executable File"
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$editor" || return 1
    click_item "$editor" 101 || return 1
    xdotool type --delay 60 "Pad"
    click_item "$editor" 112 || return 1
    wait_dialog "$browser" || return 1
    wait_painted "$browser" || return 1
    screenshot program-browser
    xdotool type --delay 60 'C:\windows\notepad.exe'
    xdotool key Return
    wait_dialog_count "$browser" 0 || return 1
    wait_until 10 bash -c "wine '$E2E_PROBE' item-text '$editor' 102 2>/dev/null | grep -qix '<Exec C:\\\\windows\\\\notepad.exe>'" ||
        { echo "command: $(probe item-text "$editor" 102)"; return 1; }
    click_item "$editor" 1 || return 1
    wait_dialog_count "$editor" 0 || return 1
    grep -qi '^Pad=<Exec C:\\windows\\notepad.exe>' "$(TAVRIN_INI)" ||
        { echo "[*Notepad]:"; ini_section '*Notepad'; return 1; }
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

# Another program edits tavrin.ini while the Menu Definition dialog is open: ItemDown moves the
# file's own lines, so the edit stays, and Edit shows the command the file holds.
foreign_edit_kept() { # foreign_edit_kept OPTION LANGUAGE APPS MENU EDIT
    local option=$1 language=$2 apps=$3 menu=$4 edit=$5
    use_config "$CONFIG_MENUS"
    start_tavrin "$option" || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    sed -i 's/^First=<F5>/First=theirs/' "$(TAVRIN_INI)"
    click_line "$menu" 101 Tools || return 1
    click_item "$menu" 111 || return 1
    wait_section '*Notepad' "$(printf 'First=theirs\nLast=abc\nTools=<Menu Tools>')" || return 1
    expect_lines "the item list" "$(printf 'First\nLast\nTools')" \
        "$(probe list-items "$menu" 101)" || return 1
    click_line "$menu" 101 First || return 1
    click_item "$menu" 102 || return 1
    wait_dialog "$edit" || return 1
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' item-text '$edit' 102 2>/dev/null | tr -d '\r')\" = theirs ]" ||
        { echo "command: $(probe item-text "$edit" 102)"; return 1; }
    screenshot "foreign-edit-$language"
    click_item "$edit" 1 || return 1
    wait_dialog_count "$edit" 0 || return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    wait_section '*Notepad' "$(printf 'First=theirs\nLast=abc\nTools=<Menu Tools>')" || return 1
    close_tavrin
}

test_foreign_edit_english() {
    foreign_edit_kept /E english "Application Definition" "Menu Definition" "Edit Menu Item"
}

test_foreign_edit_japanese() {
    foreign_edit_kept /J japanese "アプリケーション登録" "メニュー登録" "メニュー項目編集"
}

# A read-only tavrin.ini (chmod 444: the read-only attribute under Wine): Add tells that its item
# is not stored; Close, which changes nothing, tells nothing; the file stays as it was, read-only.
test_read_only_add_told() {
    local apps="Application Definition" menu="Menu Definition" editor="Add Menu Item"
    use_config "$CONFIG_MENUS"
    chmod 444 "$(TAVRIN_INI)"
    local before
    before=$(sha256sum <"$(TAVRIN_INI)")
    start_tavrin /E || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$editor" || return 1
    click_item "$editor" 101 || return 1
    xdotool type --delay 60 "Lost"
    click_item "$editor" 102 || return 1
    xdotool type --delay 60 "lost"
    click_item "$editor" 1 || return 1
    local text
    text=$(probe --wait 20 dialog-text TAVRIN) || { echo "no message box"; return 1; }
    case "$text" in
    'The change could not be written to '*'tavrin.ini: it is not stored.') ;;
    *) echo "message: $text"; return 1 ;;
    esac
    screenshot read-only-add-told
    probe click TAVRIN 1 >/dev/null # OK
    wait_until 10 bash -c "! wine '$E2E_PROBE' dialog-text TAVRIN >/dev/null 2>&1" ||
        { echo "the message box stayed"; return 1; }
    # A second box would hold the dialog open.
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
    [ "$(sha256sum <"$(TAVRIN_INI)")" = "$before" ] || { echo "the file changed"; cat "$(TAVRIN_INI)"; return 1; }
    [ "$(stat -c %a "$(TAVRIN_INI)")" = 444 ] || { echo "mode $(stat -c %a "$(TAVRIN_INI)")"; return 1; }
    chmod 644 "$(TAVRIN_INI)"
}

# WordPad lives under "Program Files": EXEC ends a program's name at the first blank, so the
# item editor types its short name, and the item's hot key starts it.
WORDPAD_LONG='C:\Program Files\Windows NT\Accessories\wordpad.exe'
# The titles of the visible WordPad windows, one a line.
wordpad_titles() { probe windows | awk -F'\t' 'index($4, "visible") == 1 && tolower($5) ~ /wordpad/ { print $5 }'; }
wordpads() { wordpad_titles | wc -l; }
wordpads_are() { [ "$(wordpads)" = "$1" ]; }
wait_wordpads() { # wait_wordpads COUNT
    wait_until 30 wordpads_are "$1" || { echo "WordPad windows: $(wordpads)"; probe windows; return 1; }
}
# The command box holds KEYWORD-PATTERN, a blank and a program path without blanks: WordPad's
# short form (with a "~"), and the closing ">".
short_command() { probe item-text "$1" 102 | grep -qiE "^$2 [^ ]*~[^ ]*wordpad\\.exe>\$"; }
wait_short_command() { # wait_short_command EDITOR KEYWORD-PATTERN
    wait_until 10 short_command "$1" "$2" || { echo "command: $(probe item-text "$1" 102)"; return 1; }
}
foreground_is_wordpad() { probe foreground | grep -qi wordpad; }

test_exec_program_files() {
    local apps="Application Definition" menu="Menu Definition" editor="Add Menu Item"
    local browser="Select Executable File"
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    start_notepad || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$editor" || return 1
    click_item "$editor" 101 || return 1
    xdotool type --delay 60 "Pad"
    click_item "$editor" 141 || return 1 # Ctrl
    choose_key_row "$editor" 143 55 || return 1 # F7
    click_item "$editor" 112 || return 1
    wait_dialog "$browser" || return 1
    wait_painted "$browser" || return 1
    xdotool type --delay 40 "$WORDPAD_LONG"
    xdotool key Return
    wait_dialog_count "$browser" 0 || return 1
    wait_short_command "$editor" '<Exec' || return 1
    screenshot exec-short-path
    click_item "$editor" 1 || return 1
    wait_dialog_count "$editor" 0 || return 1
    grep -qiE '^Pad=<2g><Exec [^ ]*~[^ ]*wordpad\.exe>' "$(TAVRIN_INI)" ||
        { echo "[*Notepad]:"; ini_section '*Notepad'; return 1; }
    close_menu_dialogs "$apps" "$menu" || return 1
    [ "$(wordpads)" = 0 ] || { echo "a WordPad runs already"; return 1; }
    focus_notepad || return 1
    xdotool key ctrl+F7
    wait_wordpads 1 || return 1
    screenshot exec-short-path-started
    close_tavrin
}

test_active_program_files() {
    local apps="Application Definition" menu="Menu Definition" editor="Add Menu Item"
    local select="Select Window" row
    use_config "$CONFIG_MENUS"
    start_tavrin /E || return 1
    start_notepad || return 1
    start_program "$RUN_DIR" "$WORDPAD_LONG"
    wait_wordpads 1 || return 1
    probe move "$(wordpad_titles | head -1)" 760 560 >/dev/null # off Notepad, which gets clicks
    open_notepad_menu "$apps" "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$editor" || return 1
    click_item "$editor" 101 || return 1
    xdotool type --delay 60 "Go"
    click_item "$editor" 141 || return 1 # Ctrl
    choose_key_row "$editor" 143 56 || return 1 # F8
    click_item "$editor" 113 || return 1
    wait_dialog "$select" || return 1
    row=$(probe list-items "$select" 101 | tr -d '\r' | grep -i wordpad | head -1)
    [ -n "$row" ] || { echo "the list: $(probe list-items "$select" 101)"; return 1; }
    click_line "$select" 101 "$row" 2 || return 1 # a double click chooses
    wait_dialog_count "$select" 0 || return 1
    wait_short_command "$editor" '<Active "[^"]*"' || return 1
    screenshot active-short-path
    click_item "$editor" 1 || return 1
    wait_dialog_count "$editor" 0 || return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    # WordPad runs: the hot key brings it forward.
    focus_notepad || return 1
    xdotool key ctrl+F8
    wait_until 20 foreground_is_wordpad || { echo "foreground: $(probe foreground)"; return 1; }
    # WordPad closed: the hot key starts it by the short name.
    probe post "$(wordpad_titles | head -1)" 16 0 >/dev/null # WM_CLOSE
    wait_wordpads 0 || return 1
    focus_notepad || return 1
    xdotool key ctrl+F8
    wait_wordpads 1 || return 1
    close_tavrin
}

# An item hot key without a modifier (s) runs in Notepad, but what the user types into TAVRIN's
# own dialogs stays text.
test_plain_hotkey_in_own_dialog() {
    local apps="Application Definition" name="Add Current Application"
    use_config "$E2E_ROOT/e2e/configs/plain_hotkey.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    click_item "$apps" 104 || return 1 # New
    wait_dialog "$name" || return 1
    click_item "$name" 101 || return 1
    xdotool type --delay 80 "Sis sees"
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' item-text '$name' 101 2>/dev/null | tr -d '\r')\" = 'Sis sees' ]" ||
        { echo "the name box: $(probe item-text "$name" 101)"; return 1; }
    screenshot plain-hotkey-own-dialog
    xdotool key Escape
    wait_dialog_count "$name" 0 || return 1
    click_item "$apps" 101 || return 1
    wait_dialog_count "$apps" 0 || return 1
    focus_notepad || return 1
    xdotool type --delay 80 "s"
    wait_until 10 probe edit-has '*Notepad' 'hello' ||
        { echo "Notepad holds: $(probe edit-text '*Notepad')"; return 1; }
    close_tavrin
}

# Every dialog of the menu editor in one language, one screenshot each: dialog-<id>-<language>.
menu_dialogs_tour() { # menu_dialogs_tour OPTION LANGUAGE APPS MENU ADD EDIT RENAME SUBMENU SELECT BROWSER
    local option=$1 language=$2 apps=$3 menu=$4 add=$5 edit=$6 rename=$7 submenu=$8 select=$9
    local browser=${10}
    use_config "$CONFIG_MENUS"
    start_tavrin "$option" || return 1
    start_notepad || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    screenshot "dialog-3-$language"
    click_line "$menu" 101 Tools 2 || return 1 # a nested level
    wait_dialog "$menu" 2 || return 1
    screenshot "dialog-3-nested-$language"
    xdotool key Escape
    wait_dialog_count "$menu" 1 || return 1
    click_line "$menu" 101 First || return 1
    click_item "$menu" 102 || return 1
    wait_dialog "$edit" || return 1
    # A long command wraps where the line is full, inside a word too: the box asks TAVRIN's
    # word-break procedure, which sees the whole command as one word.
    probe set-edit-text "$edit" "$LONG_COMMAND" >/dev/null
    wait_until 10 bash -c "wine '$E2E_PROBE' item-text '$edit' 102 2>/dev/null | grep -q 'notepad.exe>$'" ||
        { echo "command: $(probe item-text "$edit" 102)"; return 1; }
    screenshot "dialog-6-$language"
    xdotool key Escape
    wait_dialog_count "$edit" 0 || return 1
    click_line "$menu" 101 First || return 1
    click_item "$menu" 109 || return 1
    wait_dialog "$rename" || return 1
    screenshot "dialog-10-$language"
    xdotool key Escape
    wait_dialog_count "$rename" 0 || return 1
    click_item "$menu" 112 || return 1
    wait_dialog "$submenu" || return 1
    screenshot "dialog-11-$language"
    xdotool key Escape
    wait_dialog_count "$submenu" 0 || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$add" || return 1
    screenshot "dialog-5-$language"
    click_item "$add" 113 || return 1
    wait_dialog "$select" || return 1
    screenshot "dialog-12-$language"
    xdotool key Escape
    wait_dialog_count "$select" 0 || return 1
    click_item "$add" 112 || return 1
    wait_dialog "$browser" || return 1
    wait_painted "$browser" || return 1
    screenshot "open-file-$language"
    xdotool key Escape
    wait_dialog_count "$browser" 0 || return 1
    xdotool key Escape
    wait_dialog_count "$add" 0 || return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

test_menu_dialogs_english() {
    menu_dialogs_tour /E english "Application Definition" "Menu Definition" "Add Menu Item" \
        "Edit Menu Item" "Rename Menu Item" "Create Sub Menu" "Select Window" \
        "Select Executable File"
}

test_menu_dialogs_japanese() {
    menu_dialogs_tour /J japanese "アプリケーション登録" "メニュー登録" "メニュー項目追加" \
        "メニュー項目編集" "メニュー項目名変更" "サブメニュー作成" "ウィンドウ選択" "実行ファイル選択"
}

# Waits for TAVRIN's message box to show a text, takes a screenshot and answers OK.
answer_message() { # answer_message TEXT SCREENSHOT
    wait_until 10 bash -c "wine '$E2E_PROBE' dialog-text TAVRIN 2>/dev/null | grep -qF -- '$1'" ||
        { echo "no message \"$1\": $(probe dialog-text TAVRIN)"; return 1; }
    screenshot "$2"
    probe click TAVRIN 1 >/dev/null # OK
    wait_until 10 bash -c "! wine '$E2E_PROBE' dialog-text TAVRIN >/dev/null 2>&1" ||
        { echo "the message stayed"; return 1; }
}

# An application App<S> with an item, then a submenu S of App, which would share its section:
# refused with a message, the name kept in its box, and App<S>'s items where they were.
# A name with ">" is refused first: it would reach into the section of a submenu below.
section_taken_tour() { # section_taken_tour OPTION LANGUAGE APPS NEW MENU ADD SUBMENU MESSAGE BRACKET
    local option=$1 language=$2 apps=$3 new=$4 menu=$5 add=$6 submenu=$7 message=$8 bracket=$9
    use_config "$E2E_ROOT/e2e/configs/sections.ini"
    start_tavrin "$option" || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    click_item "$apps" 104 || return 1
    # In Japanese the name dialog has the list's caption too: wait for a second one.
    if [ "$new" = "$apps" ]; then wait_dialog "$new" 2 || return 1; else wait_dialog "$new" || return 1; fi
    xdotool type --delay 60 'App<S>'
    xdotool key Return
    wait_dialog_count "$new" $([ "$new" = "$apps" ] && echo 1 || echo 0) || return 1
    wait_section 'AppsList$$' "$(printf 'App=0\nApp<S>=0')" || return 1
    click_line "$apps" 103 'App<S>' 2 || return 1 # a double click defines
    wait_dialog "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$add" || return 1
    click_item "$add" 101 || return 1
    xdotool type --delay 60 Mine
    click_item "$add" 102 || return 1
    xdotool type --delay 60 mine
    click_item "$add" 1 || return 1
    wait_dialog_count "$add" 0 || return 1
    wait_section 'App<S>' 'Mine=mine' || return 1
    click_item "$menu" 106 || return 1
    wait_dialog_count "$menu" 0 || return 1

    click_line "$apps" 103 App 2 || return 1
    wait_dialog "$menu" || return 1
    click_item "$menu" 112 || return 1
    wait_dialog "$submenu" || return 1
    xdotool type --delay 60 'S><T'
    click_item "$submenu" 1 || return 1
    answer_message "$bracket" "submenu-bracket-$language" || return 1
    expect_lines "the name kept" 'S><T' "$(probe item-text "$submenu" 101)" || return 1
    probe set-edit-text "$submenu" S >/dev/null
    click_item "$submenu" 1 || return 1
    answer_message "$message" "section-taken-$language" || return 1
    expect_lines "the name kept" S "$(probe item-text "$submenu" 101)" || return 1
    screenshot "section-taken-kept-$language"
    xdotool key Escape
    wait_dialog_count "$submenu" 0 || return 1
    expect_lines "App's items" Hello "$(probe list-items "$menu" 101)" || return 1
    expect_lines "[App]" 'Hello=hello' "$(ini_section App)" || return 1
    expect_lines "[App<S>]" 'Mine=mine' "$(ini_section 'App<S>')" || return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

test_section_taken_english() {
    section_taken_tour /E english "Application Definition" "Add Current Application" \
        "Menu Definition" "Add Menu Item" "Create Sub Menu" 'already has a section "App<S>"' \
        'name may not contain "<", ">" or "@"'
}

test_section_taken_japanese() {
    section_taken_tour /J japanese "アプリケーション登録" "アプリケーション登録" "メニュー登録" \
        "メニュー項目追加" "サブメニュー作成" 'セクション「App<S>」' 'サブメニュー名に「<」「>」「@」は使えません'
}

# A~B as an application's name is refused (the file would read it back as "A B"); A B instead
# keeps its menu across a restart, and nothing else is lost.
test_tilde_name_across_restart() {
    local apps="Application Definition" new="Add Current Application" menu="Menu Definition"
    local add="Add Menu Item"
    use_config "$E2E_ROOT/e2e/configs/no_notepad.ini"
    start_tavrin /E || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    click_item "$apps" 104 || return 1
    wait_dialog "$new" || return 1
    xdotool type --delay 60 'A~B'
    xdotool key Return
    answer_message '"A~B" cannot be stored in the configuration file' tilde-refused || return 1
    expect_lines "the name kept" 'A~B' "$(probe item-text "$new" 101)" || return 1
    probe set-edit-text "$new" 'A B' >/dev/null
    click_item "$new" 1 || return 1
    wait_dialog_count "$new" 0 || return 1
    wait_section 'AppsList$$' "$(printf 'File~Manager=0M100,50,739,529\nA~B=0')" || return 1
    click_line "$apps" 103 'A B' 2 || return 1
    wait_dialog "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$add" || return 1
    click_item "$add" 101 || return 1
    xdotool type --delay 60 Hi
    click_item "$add" 102 || return 1
    xdotool type --delay 60 hi
    click_item "$add" 1 || return 1
    wait_dialog_count "$add" 0 || return 1
    wait_section 'A B' 'Hi=hi' || return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin || return 1

    start_tavrin /E || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    expect_lines "the list after the restart" "$(printf '(DoubleClick)\nA B\nFile Manager')" \
        "$(probe list-items "$apps" 103)" || return 1
    click_line "$apps" 103 'A B' 2 || return 1
    wait_dialog "$menu" || return 1
    expect_lines "A B's items after the restart" Hi "$(probe list-items "$menu" 101)" || return 1
    screenshot tilde-restarted
    expect_lines "[(DoubleClick)]" 'Notepad=<EXEC NOTEPAD.EXE>' "$(ini_section '(DoubleClick)')" ||
        return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

# The same refusal in Japanese, with the name kept in its box.
test_tilde_name_japanese() {
    local apps="アプリケーション登録"
    use_config "$E2E_ROOT/e2e/configs/no_notepad.ini"
    local before
    before=$(cat "$(TAVRIN_INI)")
    start_tavrin /J || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    click_item "$apps" 104 || return 1
    wait_dialog "$apps" 2 || return 1 # the name dialog has the list's caption
    xdotool type --delay 60 'A~B'
    xdotool key Return
    answer_message '「A~B」は設定ファイルに保存できません' tilde-refused-japanese || return 1
    xdotool key Escape
    wait_dialog_count "$apps" 1 || return 1
    xdotool key Escape
    wait_dialog_count "$apps" 0 || return 1
    close_tavrin || return 1
    expect_lines "tavrin.ini" "$before" "$(cat "$(TAVRIN_INI)")"
}

# In the item editor: a command with "@" is refused and stays; then Ctrl+G, which Greeting has,
# is asked about at OK: No goes back to the hot key, Yes stores it.
hotkey_taken_tour() { # hotkey_taken_tour OPTION LANGUAGE APPS MENU ADD COMMAND-MESSAGE QUESTION
    local option=$1 language=$2 apps=$3 menu=$4 add=$5 refused=$6 question=$7
    use_config "$CONFIG_EXAMPLE"
    start_tavrin "$option" || return 1
    open_notepad_menu "$apps" "$menu" || return 1
    click_item "$menu" 105 || return 1
    wait_dialog "$add" || return 1
    click_item "$add" 101 || return 1
    xdotool type --delay 60 Dup
    click_item "$add" 102 || return 1
    xdotool type --delay 60 'x@'
    click_item "$add" 1 || return 1
    answer_message "$refused" "command-at-refused-$language" || return 1
    expect_lines "the command kept" 'x@' "$(probe item-text "$add" 102)" || return 1
    click_item "$add" 102 || return 1
    xdotool key End BackSpace
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' item-text '$add' 102 2>/dev/null | tr -d '\r')\" = x ]" ||
        { echo "command: $(probe item-text "$add" 102)"; return 1; }
    click_item "$add" 141 || return 1 # Ctrl
    wait_until 10 probe checked "$add" 141 || { echo "Ctrl did not check"; return 1; }
    choose_key_row "$add" 143 17 || return 1 # G
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' item-text '$add' 143 2>/dev/null | tr -d '\r')\" = G ]" ||
        { echo "key: $(probe item-text "$add" 143)"; return 1; }
    click_item "$add" 1 || return 1
    wait_until 10 bash -c "wine '$E2E_PROBE' dialog-text TAVRIN 2>/dev/null | grep -qF -- '$question'" ||
        { echo "no question: $(probe dialog-text TAVRIN)"; return 1; }
    screenshot "hotkey-taken-$language"
    probe click TAVRIN 7 >/dev/null # No
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q '^focus.*ComboBox'" ||
        { echo "the focus is not on the hot key: $(probe foreground)"; return 1; }
    [ "$(dialogs_titled "$add")" -eq 1 ] || { echo "the editor closed on No"; return 1; }
    grep -q '^Dup=' "$(TAVRIN_INI)" && { echo "stored on No"; return 1; }
    click_item "$add" 1 || return 1
    wait_until 10 bash -c "wine '$E2E_PROBE' dialog-text TAVRIN 2>/dev/null | grep -qF -- '$question'" ||
        { echo "no question: $(probe dialog-text TAVRIN)"; return 1; }
    probe click TAVRIN 6 >/dev/null # Yes
    wait_dialog_count "$add" 0 || return 1
    wait_section '*Notepad' "$(printf 'Time~stamp=<F5>\nGreeting=<2G>@Dear Sir,@<ENTER>\n-1=\nTools=<Menu Tools>\nDup=<2G>x')" ||
        return 1
    close_menu_dialogs "$apps" "$menu" || return 1
    close_tavrin
}

test_hotkey_taken_english() {
    hotkey_taken_tour /E english "Application Definition" "Menu Definition" "Add Menu Item" \
        'The command cannot be stored in the configuration file with a line break or an "@"' \
        '"Greeting" in this menu already has this hot key'
}

test_hotkey_taken_japanese() {
    hotkey_taken_tour /J japanese "アプリケーション登録" "メニュー登録" "メニュー項目追加" \
        '改行や「@」を含む実行コマンドは' 'このメニューの「Greeting」にすでに同じホットキーがあります'
}

MENU_DIALOG_TESTS=(
    first_item
    rename_submenu
    item_up
    select_window_active
    program_browser_exec
    exec_program_files
    active_program_files
    plain_hotkey_in_own_dialog
    foreign_edit_english
    foreign_edit_japanese
    read_only_add_told
    menu_dialogs_english
    menu_dialogs_japanese
    section_taken_english
    section_taken_japanese
    tilde_name_across_restart
    tilde_name_japanese
    hotkey_taken_english
    hotkey_taken_japanese
)
