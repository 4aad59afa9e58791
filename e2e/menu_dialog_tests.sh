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

MENU_DIALOG_TESTS=(
    first_item
    rename_submenu
    item_up
    select_window_active
    program_browser_exec
    exec_program_files
    active_program_files
    menu_dialogs_english
    menu_dialogs_japanese
)
