# e2e tests of the configuration dialogs, sourced by e2e/run-e2e.sh: the dialogs opened from the
# icon's system menu in both languages, and what they write to tavrin.ini.

TAVRIN_INI() { echo "$WINEPREFIX/drive_c/windows/tavrin.ini"; }

# The lines of one section of tavrin.ini, without line ends.
ini_section() {
    tr -d '\r' <"$(TAVRIN_INI)" | awk -v want="[$1]" '
        /^\[/ { inside = ($0 == want); next }
        inside && NF { print }'
}

# Chooses a command of the icon's system menu by its place from the end: 1 About, 2 Help,
# 3 Preferences, 4 Define Current Application, 5 Define Menu.
tavrin_command() {
    open_system_menu || return 1
    local keys=() i
    for ((i = 0; i < $1; i++)); do keys+=(Up); done
    xdotool key --delay 80 "${keys[@]}" Return
}

# How many dialog boxes with this title are on screen.
dialogs_titled() { probe count "$1"; }

wait_dialog() { # wait_dialog TITLE [COUNT]: until COUNT (default 1) dialogs of that title show
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' count '$1' 2>/dev/null | tr -d '\r')\" -ge ${2:-1} ]" ||
        { echo "no dialog \"$1\""; probe windows; return 1; }
}

wait_dialog_count() { # wait_dialog_count TITLE COUNT: until exactly COUNT dialogs of that title
    wait_until 10 bash -c "[ \"\$(wine '$E2E_PROBE' count '$1' 2>/dev/null | tr -d '\r')\" -eq $2 ]" ||
        { echo "$(dialogs_titled "$1") dialogs \"$1\", expected $2"; return 1; }
}

click_item() { # click_item TITLE ID: a click on the dialog's control, as the user does
    local xy
    xy=$(probe item-centre "$1" "$2") || { echo "no control $2 in \"$1\""; return 1; }
    xdotool mousemove $xy click 1
}

click_line() { # click_line TITLE ID TEXT [REPEAT]: a click (or REPEAT clicks) on a list box line
    local xy
    # Until the line is there to click: a list asked for the moment its dialog shows may not say it.
    xy=$(probe --wait 10 line-centre "$1" "$2" "$3") || { echo "no line \"$3\" in \"$1\""; return 1; }
    xdotool mousemove $xy click --repeat "${4:-1}" --delay 120 1
}

# wait_section SECTION EXPECTED: until the section holds exactly these lines (a dialog writes after
# it has closed).
section_is() { [ "$(ini_section "$1")" = "$2" ]; }
wait_section() {
    wait_until 10 section_is "$1" "$2" && return 0
    printf 'expected [%s]:\n%s\nactual:\n%s\n' "$1" "$2" "$(ini_section "$1")"
    return 1
}

expect_lines() { # expect_lines WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || { printf 'expected %s:\n%s\nactual:\n%s\n' "$1" "$2" "$3"; return 1; }
}

# Every dialog reachable without the menu editor, opened from the system menu; one screenshot
# each: dialog-<id>-<language>.png.
dialogs_tour() { # dialogs_tour OPTION LANGUAGE APPS NEW COPY SETUP ABOUT
    local option=$1 language=$2 apps=$3 new=$4 copy=$5 setup=$6 about=$7
    use_config "$CONFIG_EXAMPLE"
    start_tavrin "$option" || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    screenshot "dialog-2-$language"
    click_item "$apps" 104 || return 1
    # In Japanese the name dialog has the list's caption too: wait for a second one.
    if [ "$new" = "$apps" ]; then wait_dialog "$new" 2 || return 1; else wait_dialog "$new" || return 1; fi
    screenshot "dialog-4-$language"
    xdotool key Escape
    wait_dialog_count "$apps" 1 || return 1
    click_line "$apps" 103 '*Notepad' || return 1
    click_item "$apps" 105 || return 1
    wait_dialog "$copy" || return 1
    screenshot "dialog-9-$language"
    xdotool key Escape
    wait_dialog_count "$copy" 0 || return 1
    xdotool key Escape
    wait_dialog_count "$apps" 0 || return 1
    tavrin_command 3 || return 1
    wait_dialog "$setup" || return 1
    screenshot "dialog-13-$language"
    xdotool key Escape
    wait_dialog_count "$setup" 0 || return 1
    tavrin_command 1 || return 1
    wait_dialog "$about" || return 1
    screenshot "dialog-1-$language"
    xdotool key Return
    wait_dialog_count "$about" 0 || return 1
    close_tavrin
}

test_dialogs_english() {
    dialogs_tour /E english "Application Definition" "Add Current Application" \
        "Copy Application Menu" "TAVRIN Setup" "About TAVRIN"
}

test_dialogs_japanese() {
    dialogs_tour /J japanese "アプリケーション登録" "アプリケーション登録" "メニュー複写" \
        "TAVRIN設定" "TAVRINについて"
}

# New, Copy of an application with a submenu, Delete of the copy: the file after each step.
test_application_flow() {
    local apps="Application Definition"
    use_config "$CONFIG_EXAMPLE"
    start_tavrin /E || return 1
    tavrin_command 5 || return 1
    wait_dialog "$apps" || return 1
    expect_lines "the list" "$(printf '(DoubleClick)\n*Notepad\nFile Manager')" \
        "$(probe list-items "$apps" 103)" || return 1

    click_item "$apps" 104 || return 1
    wait_dialog "Add Current Application" || return 1
    xdotool type --delay 60 "Calc"
    xdotool key Return
    wait_dialog_count "Add Current Application" 0 || return 1
    wait_section 'AppsList$$' "$(printf '*Notepad=1K2a\nFile~Manager=0M100,50,739,529\nCalc=0')" ||
        return 1

    click_line "$apps" 103 '*Notepad' || return 1
    click_item "$apps" 105 || return 1
    wait_dialog "Copy Application Menu" || return 1
    xdotool type --delay 60 "Memo"
    xdotool key Return
    wait_dialog_count "Copy Application Menu" 0 || return 1
    wait_section 'AppsList$$' "$(printf '*Notepad=1K2a\nFile~Manager=0M100,50,739,529\nCalc=0\nMemo=1')" ||
        return 1
    expect_lines "[Memo]" "$(ini_section '*Notepad')" "$(ini_section Memo)" || return 1
    expect_lines "[Memo<Tools>]" "$(ini_section '*Notepad<Tools>')" "$(ini_section 'Memo<Tools>')" ||
        return 1
    screenshot application-flow-copied

    click_line "$apps" 103 Memo || return 1
    click_item "$apps" 102 || return 1
    wait_until 10 bash -c "wine '$E2E_PROBE' dialog-text TAVRIN 2>/dev/null | grep -q 'Delete Memo OK?'" ||
        { echo "no question: $(probe dialog-text TAVRIN)"; return 1; }
    probe click TAVRIN 6 >/dev/null # Yes
    wait_until 10 bash -c "! grep -q '^Memo' '$(TAVRIN_INI)'" || { echo "Memo stayed"; cat "$(TAVRIN_INI)"; return 1; }
    grep -q '^\[Memo' "$(TAVRIN_INI)" && { echo "a Memo section stayed"; return 1; }
    expect_lines "the list after Delete" "$(printf '(DoubleClick)\n*Notepad\nCalc\nFile Manager')" \
        "$(probe list-items "$apps" 103)" || return 1
    expect_lines "[*Notepad] is unchanged" "$(printf 'Time~stamp=<F5>\nGreeting=<2G>@Dear Sir,@<ENTER>\n-1=\nTools=<Menu Tools>')" \
        "$(ini_section '*Notepad')" || return 1
    xdotool key Escape
    wait_dialog_count "$apps" 0 || return 1
    close_tavrin
}

# From Notepad: no application fits its title, so TAVRIN proposes one and opens its menu; the
# second time the new application fits and its menu opens at once.
test_define_current_application() {
    use_config "$E2E_ROOT/e2e/configs/no_notepad.ini"
    start_tavrin /E || return 1
    start_notepad || return 1
    focus_notepad || return 1
    tavrin_command 4 || return 1
    wait_dialog "Add Current Application" || return 1
    expect_lines "the proposed name" "Untitled*" "$(probe item-text 'Add Current Application' 101)" ||
        return 1
    screenshot define-current-proposed
    xdotool key Return
    wait_dialog "Menu Definition" || return 1
    wait_section 'AppsList$$' "$(printf 'File~Manager=0M100,50,739,529\nUntitled*=0')" || return 1
    xdotool key Escape
    wait_dialog_count "Menu Definition" 0 || return 1

    focus_notepad || return 1
    tavrin_command 4 || return 1
    wait_dialog "Menu Definition" || return 1
    [ "$(dialogs_titled 'Add Current Application')" -eq 0 ] || { echo "asked for a name again"; return 1; }
    xdotool key Escape
    wait_dialog_count "Menu Definition" 0 || return 1
    close_tavrin
}

# Preferences: "Enable popup on Desktop" switched on works at once and is written on OK.
test_preferences_desktop_popup() {
    use_config "$E2E_ROOT/e2e/configs/no_notepad.ini"
    start_tavrin /E || return 1
    tavrin_command 3 || return 1
    wait_dialog "TAVRIN Setup" || return 1
    probe checked "TAVRIN Setup" 102 >/dev/null && { echo "Desktop is on at opening"; return 1; }
    probe checked "TAVRIN Setup" 103 >/dev/null || { echo "cursor 1 is not chosen"; return 1; }
    click_item "TAVRIN Setup" 102 || return 1
    wait_until 10 probe checked "TAVRIN Setup" 102 || { echo "the box did not check"; return 1; }
    screenshot preferences-desktop-on
    click_item "TAVRIN Setup" 1 || return 1
    wait_dialog_count "TAVRIN Setup" 0 || return 1
    wait_section 'System$$' "$(printf 'Press=1\nSCursor=1\nDesktop=1\n(DoubleClick)=0K6e')" || return 1
    e2e_focus_desktop
    xdotool mousemove 900 600 click --repeat 2 --delay 120 3
    wait_until 10 bash -c "wine '$E2E_PROBE' tavrin popup 2>/dev/null | tr -d '\r' | grep -qx '1	Notepad'" ||
        { echo "pop-up: $(probe tavrin popup)"; return 1; }
    xdotool key Escape
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
    close_tavrin
}

DIALOG_TESTS=(
    dialogs_english
    dialogs_japanese
    application_flow
    define_current_application
    preferences_desktop_popup
)
