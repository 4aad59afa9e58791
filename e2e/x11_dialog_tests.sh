# e2e tests of the configuration dialogs on the native program, sourced by e2e/run-x11-e2e.sh:
# what a user does in them (keys and clicks by xdotool), checked in the target application and in
# the configuration file's bytes, and a screenshot of each dialog in both languages.
#
# The dialogs are records of the window model drawn into X windows: their controls are not X
# windows. TAVRIN_TRACE=1 writes each open dialog's controls whenever they change (where each is
# drawn in the dialog's X window, its text, rows, check and focus: x11_dialog_trace.cpp); the
# helpers below read the last of those blocks and click a control where it is drawn.

CODE_PAGE=1252 # of the program's texts in the trace and the file: 932 in the Japanese tests
decoded() { iconv -f "CP$CODE_PAGE" -t UTF-8 -c; }

# --- The configuration file -----------------------------------------------------------------------
# The lines of one section of the test's file (UTF-8, without line ends).
ini_section() {
    decoded <"$WORK/t.ini" | tr -d '\r' | awk -v want="[$1]" '
        /^\[/ { inside = ($0 == want); next }
        inside && NF { print }'
}
section_is() { [ "$(ini_section "$1")" = "$2" ]; }
wait_section() { # wait_section SECTION EXPECTED: until the section holds exactly these lines
    wait_until 5 section_is "$1" "$2" && return 0
    printf 'expected [%s]:\n%s\nactual:\n%s\n' "$1" "$2" "$(ini_section "$1")"
    return 1
}
expect_lines() { # expect_lines WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || { printf 'expected %s:\n%s\nactual:\n%s\n' "$1" "$2" "$3"; return 1; }
}
ini_sections() { decoded <"$WORK/t.ini" | tr -d '\r' | grep '^\['; } # the section headers

# --- TAVRIN's commands and dialogs ---------------------------------------------------------------
# (trace_count, wait_for_more, dialog_dump, control_line, control_text and click_control are
# run-x11-e2e.sh's: the dump of the open dialogs that SIGUSR1 asks for, a control of the top one.)
trace_count_above() { [ "$(trace_count "$1")" -gt "$2" ]; }

# tavrin_command LETTER: the icon's system menu (a click on the icon at the bottom left), then its
# command by the mnemonic: s Define Menu, t Define Current Application, p Preferences, a About.
tavrin_command() {
    local before
    before=$(trace_count 'grabbed menu')
    xdotool mousemove --sync 40 720 click 1
    wait_for_more "$before" 'grabbed menu' || { echo "no system menu"; return 1; }
    xdotool key "$1"
}

# How many dialogs of a template are open (dialog templates: 1 About, 2 Application Definition,
# 3 Menu Definition, 4 the application's name, 5 Add Menu Item, 6 Edit Menu Item, 9 Copy
# Application Menu, 10 Rename Menu Item, 11 Create Sub Menu, 12 Select Window, 13 Preferences;
# the Japanese ones 1000 more).
dialogs_open() {
    echo $(($(trace_count "shown dialog dialog $1 at") - $(trace_count "hidden dialog dialog $1 at")))
}
dialogs_open_are() { [ "$(dialogs_open "$1")" -eq "$2" ]; }

# The dump's part of the top dialog: its line ("tavrin-trace dialogs dialog N "CAPTION" client
# X,Y"), its controls' and its list rows' ("tavrin-trace dialogs row ID INDEX at L,T,R,B text
# "ROW"").
top_dialog_dump() {
    dialog_dump | awk '/^tavrin-trace dialogs dialog / { block = "" } /^tavrin-trace dialogs (dialog|control|row) / { block = block $0 "\n" }
        END { printf "%s", block }'
}

# A dialog is ready for the user once it is the top one, enabled, and the model's active window
# (its window has the X focus).
dialog_ready() {
    local dump caption
    dump=$(dialog_dump) || return 1
    caption=$(grep '^tavrin-trace dialogs dialog ' <<<"$dump" | tail -1)
    [[ $caption == "tavrin-trace dialogs dialog $1 "* ]] || return 1
    [[ $caption == *' disabled' ]] && return 1
    caption=${caption#tavrin-trace dialogs dialog $1 }
    caption=${caption% client *}
    grep -qxF -- "tavrin-trace dialogs active $caption focus $(grep -o 'focus -\?[0-9]*$' <<<"$dump" | head -1 | cut -d' ' -f2)" <<<"$dump"
}
wait_dialog() { # wait_dialog TEMPLATE: until it is the top dialog and has the keyboard
    wait_until 5 dialog_ready "$1" && return 0
    echo "dialog $1 is not ready: $(dialogs_open "$1") open"
    dialog_dump | grep -v 'dialogs control\|dialogs row'
    return 1
}
wait_dialog_closed() { # wait_dialog_closed TEMPLATE [HOW MANY STAY OPEN]
    wait_until 5 dialogs_open_are "$1" "${2:-0}" ||
        { echo "dialog $1: $(dialogs_open "$1") open, not ${2:-0}"; return 1; }
}

# The top dialog's controls, by id.
top_control() { top_dialog_dump | grep "^tavrin-trace dialogs control $1 " | head -1; }
control_shows() { # control_shows ID TEXT: an edit box's, a static's, a button's or a combo box's
    local line
    line=$(top_control "$1")
    [ "$(sed -n 's/.* text "\(.*\)"$/\1/p' <<<"$line" | sed 's/\\"/"/g')" = "$2" ]
}
wait_control_text() { # wait_control_text ID TEXT
    wait_until 5 control_shows "$1" "$2" && return 0
    echo "control $1 of the top dialog: $(top_control "$1"), not \"$2\""
    return 1
}
control_state() { top_control "$1" | sed 's/ text ".*$//'; } # "... at L,T,R,B focus checked ..."
control_checked() { control_state "$1" | grep -q ' checked'; }
control_unchecked() { control_state "$1" | grep -q '^tavrin' && ! control_checked "$1"; }
control_focused() { control_state "$1" | grep -q ' focus'; }
wait_focus() { # wait_focus ID
    wait_until 5 control_focused "$1" ||
        { echo "the focus is not on $1: $(top_dialog_dump | grep ' focus')"; return 1; }
}
list_rows() { # list_rows ID: a list box's rows in view, one a line
    top_dialog_dump | grep "^tavrin-trace dialogs row $1 " | sed 's/^.* text "\(.*\)"$/\1/; s/\\"/"/g'
}
rows_are() { [ "$(list_rows "$1")" = "$2" ]; }
wait_rows() { # wait_rows ID ROWS (one a line)
    wait_until 5 rows_are "$1" "$2" && return 0
    printf 'expected the rows of %s:\n%s\nactual:\n%s\n' "$1" "$2" "$(list_rows "$1")"
    return 1
}
row_index() { # row_index ID TEXT: the row's index in the list
    top_dialog_dump | grep "^tavrin-trace dialogs row $1 " | sed 's/\\"/"/g' |
        grep -F -- " text \"$2\"" | awk -v text="text \"$2\"" 'substr($0, length($0) - length(text) + 1) == text { print $5; exit }'
}
click_row() { # click_row ID TEXT [CLICKS]: a click (two: a double click) on a list box's row
    local line l t r b
    line=$(top_dialog_dump | grep "^tavrin-trace dialogs row $1 $(row_index "$1" "$2") ")
    IFS=, read -r l t r b <<<"$(sed -n 's/.* at \([-0-9,]*\) text .*/\1/p' <<<"$line")"
    [ -n "$b" ] || { echo "no row \"$2\" in $1: $(list_rows "$1" | tr '\n' '|')"; return 1; }
    # A third of the way across, clear of the scroll bar.
    xdotool mousemove --sync $((l + (r - l) / 3)) $(((t + b) / 2)) click --repeat "${3:-1}" --delay 120 1
}
row_selected() { control_state "$1" | grep -q " selection $(row_index "$1" "$2")\$\| selection $(row_index "$1" "$2") "; }
wait_row_selected() { # wait_row_selected ID TEXT
    wait_until 5 row_selected "$1" "$2" ||
        { echo "row \"$2\" not selected: $(control_state "$1")"; return 1; }
}

# The message box TAVRIN shows over a dialog: wait until the COUNT-th one is up, showing TEXT.
wait_box() { # wait_box COUNT TEXT
    wait_until 5 trace_count_above 'grabbed box' $(($1 - 1)) || { echo "no message box"; return 1; }
    grep 'tavrin-trace shown box' "$WORK/tavrin.log" | tail -1 | decoded | grep -qF -- "$2" ||
        { echo "the box: $(grep 'tavrin-trace shown box' "$WORK/tavrin.log" | tail -1 | decoded)"; return 1; }
}

# dialog_screenshot NAME: the top dialog with its frame, once the screen there has stopped
# changing, as build/e2e-artifacts/x11/NAME.png.
dialog_screenshot() {
    local line caption client window info="" x y width height extents left=0 right=0 top=0 bottom=0
    line=$(top_dialog_dump | head -1)
    client=$(sed -n 's/.* client \([-0-9]*,[-0-9]*\).*/\1/p' <<<"$line")
    caption=$(sed -n 's/^tavrin-trace dialogs dialog [0-9]* "\(.*\)" client .*/\1/p' <<<"$line")
    for window in $(xdotool search --name "^$caption\$"); do
        info=$(xwininfo -id "$window") || continue
        x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
        y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
        [ "$x,$y" = "$client" ] && break
        info=""
    done
    [ -n "$info" ] || { echo "no window for the dialog at $client: $line"; return 1; }
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
    local geometry="$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
    settled_screenshot "$geometry" "$1" || { echo "the dialog kept changing"; return 1; }
}
# settled_screenshot GEOMETRY NAME: that part of the screen once two looks at it agree.
settled_screenshot() {
    local now="$WORK/shot.now.ppm" before="$WORK/shot.before.ppm"
    rm -f "$now" "$before"
    settled() {
        mv -f "$now" "$before" 2>/dev/null
        import -window root -crop "$1" +repage "ppm:$now" 2>/dev/null && cmp -s "$now" "$before"
    }
    wait_until 5 settled "$1" || return 1
    convert "ppm:$now" "$E2E_ARTIFACTS/$2.png"
}

# The item editor's hot key: Ctrl checked (a click), the key's row chosen by the keyboard in its
# drop-down list (Home, then Down to the row: F7 is row 55, F8 56).
choose_hot_key() { # choose_hot_key ROW NAME
    click_control 141 || return 1
    wait_until 5 control_checked 141 || { echo "Ctrl: $(control_state 141)"; return 1; }
    xdotool key Tab Tab # past Shift, to the hot key's box
    wait_focus 143 || return 1
    local keys=(Home) i
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    xdotool key --delay 15 "${keys[@]}"
    wait_control_text 143 "$2"
}

# Opens Menu Definition of an application from Application Definition: its row, then Define.
open_menu_of() { # open_menu_of APPS-TEMPLATE MENU-TEMPLATE APPLICATION
    tavrin_command s || return 1
    wait_dialog "$1" || return 1
    click_row 103 "$3" || return 1
    wait_row_selected 103 "$3" || return 1
    click_control 110 || return 1 # Define
    wait_dialog "$2"
}
close_menu_dialogs() { # close_menu_dialogs APPS-TEMPLATE MENU-TEMPLATE: their Close buttons
    wait_dialog "$2" || return 1
    click_control 106 || return 1
    wait_dialog_closed "$2" || return 1
    wait_dialog "$1" || return 1
    click_control 101 || return 1
    wait_dialog_closed "$1"
}

# The title of gedit's window and the application name TAVRIN proposes for it: the title up to
# " - ", and a "*".
gedit_title() { xdotool getwindowname "$(xdotool search --name "$1.*gedit" | head -1)"; }
pattern_of_title() { printf '%s*' "${1% - *}"; }

# --- The configurations ---------------------------------------------------------------------------
# No application for gedit; the desktop pop-up off.
NO_GEDIT_INI=$'[AppsList$$]\r\nFile~Manager=0M100,50,739,529\r\n\r\n[System$$]\r\nPress=1\r\nSCursor=1\r\nDesktop=0\r\n(DoubleClick)=0K6e\r\n\r\n[(DoubleClick)]\r\nTerminal=<EXEC xterm>\r\n'
# gedit's menu with a submenu; the recording terminal's menu.
EXAMPLE_INI=$'[AppsList$$]\r\n*gedit=1K2a\r\nFile~Manager=0M100,50,739,529\r\n\r\n[System$$]\r\nPress=1\r\nSCursor=1\r\nDesktop=1\r\n(DoubleClick)=0K6e\r\n\r\n[*gedit]\r\nTime~stamp=<F5>\r\nGreeting=<2G>@Dear Sir,@<ENTER>\r\n-1=\r\nTools=<Menu Tools>\r\n\r\n[*gedit<Tools>]\r\nFile~Manager=<ACTIVE @File Manager@ xterm>\r\n\r\n[(DoubleClick)]\r\nTerminal=<EXEC xterm>\r\n'
# A menu whose submenu holds a submenu, for gedit and for the recording terminal.
MENUS_INI=$'[AppsList$$]\r\n*gedit=1K2a\r\nRecorder*=0\r\n\r\n[System$$]\r\nPress=1\r\nSCursor=1\r\nDesktop=0\r\n(DoubleClick)=0K6e\r\n\r\n[*gedit]\r\nFirst=<F5>\r\nTools=<Menu Tools>\r\nLast=abc\r\n\r\n[*gedit<Tools>]\r\nOne=1\r\nMore=<Menu More>\r\nTwo=2\r\n\r\n[*gedit<Tools><More>]\r\nDeep=<Enter>\r\n\r\n[Recorder*]\r\nHi=@hi@\r\n'

# --- The tests ------------------------------------------------------------------------------------
# The first thing a user does: in gedit, Define Current Application; its name as proposed (OK),
# Menu Definition opens; Add an item with a caption, Ctrl+F7 and a quoted text; OK, Close; then
# Ctrl+F7 in gedit types the text, and the file holds the application and the item. The next
# Define Current Application from gedit opens its menu at once.
test_dialog_first_item_from_gedit() {
    write_config "$WORK/t.ini" "$NO_GEDIT_INI"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_gedit "$WORK/notes.txt" || return 1
    local pattern
    pattern=$(pattern_of_title "$(gedit_title notes.txt)")
    tavrin_command t || return 1
    wait_dialog 4 || return 1
    wait_control_text 101 "$pattern" || return 1
    dialog_screenshot flow-first-item-name || return 1
    xdotool key Return
    wait_dialog_closed 4 || return 1
    wait_dialog 3 || return 1
    # A key's blanks are written as "~" (a section's name keeps them).
    wait_section 'AppsList$$' "$(printf 'File~Manager=0M100,50,739,529\n%s=0' "${pattern// /\~}")" || return 1
    wait_control_text 120 "$pattern" || return 1 # the menu's name
    xdotool key alt+a # Add
    wait_dialog 5 || return 1
    wait_focus 101 || return 1
    xdotool type --delay 40 Greet
    wait_control_text 101 Greet || return 1
    choose_hot_key 55 F7 || return 1
    xdotool key alt+m # Command
    wait_focus 102 || return 1
    xdotool type --delay 40 '"Hello from TAVRIN"'
    wait_control_text 102 '"Hello from TAVRIN"' || return 1
    dialog_screenshot flow-first-item-editor || return 1
    click_control 1 || return 1 # OK
    wait_dialog_closed 5 || return 1
    wait_section "$pattern" 'Greet=<2g>@Hello from TAVRIN@' || return 1
    wait_dialog 3 || return 1
    wait_rows 101 Greet || return 1
    xdotool key alt+c # Close
    wait_dialog_closed 3 || return 1
    # The file as the user left it: the new application last, its item in its own section.
    bytes_are "$WORK/t.ini" "[AppsList\$\$]\r\nFile~Manager=0M100,50,739,529\r\n${pattern// /\~}=0\r\n\r\n[System\$\$]\r\nPress=1\r\nSCursor=1\r\nDesktop=0\r\n(DoubleClick)=0K6e\r\n\r\n[(DoubleClick)]\r\nTerminal=<EXEC xterm>\r\n\r\n[$pattern]\r\nGreet=<2g>@Hello from TAVRIN@\r\n" ||
        { echo "the file:"; od -c "$WORK/t.ini" | tail -12; return 1; }
    activate "notes.txt.*gedit" || return 1
    local typed
    typed=$(trace_count 'key [0-9]* up raw own')
    xdotool key ctrl+F7
    # 17 characters, 7 of them with Shift: once the X server has handed TAVRIN back the last of
    # its key releases, gedit has every key of the text in its queue, before the Ctrl+S below.
    wait_until 5 trace_count_above 'key [0-9]* up raw own' $((typed + 23)) || { echo "not all typed"; return 1; }
    local saved
    saved=$(saved_gedit_text "$WORK/notes.txt")
    [ "$saved" = "Hello from TAVRIN" ] || { echo "gedit saved: $saved"; return 1; }
    # The second time gedit's application fits: its menu opens at once, no name asked.
    tavrin_command t || return 1
    wait_dialog 3 || return 1
    [ "$(trace_count 'shown dialog dialog 4 ')" = 1 ] || { echo "the name was asked again"; return 1; }
    wait_rows 101 Greet || return 1
    xdotool key Escape
    wait_dialog_closed 3
}

# Application Definition: New (a name typed), Copy of an application with a submenu, Delete of
# the copy (asked, Yes): the file's sections after each.
test_dialog_new_copy_delete_applications() {
    write_config "$WORK/t.ini" "$EXAMPLE_INI"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    tavrin_command s || return 1
    wait_dialog 2 || return 1
    wait_rows 103 "$(printf '(DoubleClick)\n*gedit\nFile Manager')" || return 1
    xdotool key alt+n # New
    wait_dialog 4 || return 1
    xdotool type --delay 40 Calc
    wait_control_text 101 Calc || return 1
    xdotool key Return
    wait_dialog_closed 4 || return 1
    wait_section 'AppsList$$' "$(printf '*gedit=1K2a\nFile~Manager=0M100,50,739,529\nCalc=0')" || return 1
    wait_dialog 2 || return 1
    wait_rows 103 "$(printf '(DoubleClick)\n*gedit\nCalc\nFile Manager')" || return 1

    click_row 103 '*gedit' || return 1
    wait_row_selected 103 '*gedit' || return 1
    click_control 105 || return 1 # Copy
    wait_dialog 9 || return 1
    xdotool type --delay 40 Memo
    wait_control_text 101 Memo || return 1
    xdotool key Return
    wait_dialog_closed 9 || return 1
    wait_section 'AppsList$$' "$(printf '*gedit=1K2a\nFile~Manager=0M100,50,739,529\nCalc=0\nMemo=1')" || return 1
    expect_lines "[Memo]" "$(ini_section '*gedit')" "$(ini_section Memo)" || return 1
    expect_lines "[Memo<Tools>]" "$(ini_section '*gedit<Tools>')" "$(ini_section 'Memo<Tools>')" || return 1
    expect_lines "the sections" "$(printf '[AppsList$$]\n[System$$]\n[*gedit]\n[*gedit<Tools>]\n[(DoubleClick)]\n[Memo]\n[Memo<Tools>]')" \
        "$(ini_sections)" || return 1

    wait_dialog 2 || return 1
    click_row 103 Memo || return 1
    wait_row_selected 103 Memo || return 1
    screenshot flow-applications-copied
    click_control 102 || return 1 # Delete
    wait_box 1 'Delete Memo OK?' || return 1
    xdotool key y
    wait_until 5 sh -c "! grep -q '^Memo' '$WORK/t.ini'" || { echo "Memo stayed"; cat "$WORK/t.ini"; return 1; }
    expect_lines "the sections after Delete" "$(printf '[AppsList$$]\n[System$$]\n[*gedit]\n[*gedit<Tools>]\n[(DoubleClick)]')" \
        "$(ini_sections)" || return 1
    wait_section 'AppsList$$' "$(printf '*gedit=1K2a\nFile~Manager=0M100,50,739,529\nCalc=0')" || return 1
    expect_lines "[*gedit] is unchanged" "$(printf 'Time~stamp=<F5>\nGreeting=<2G>@Dear Sir,@<ENTER>\n-1=\nTools=<Menu Tools>')" \
        "$(ini_section '*gedit')" || return 1
    wait_dialog 2 || return 1
    wait_rows 103 "$(printf '(DoubleClick)\n*gedit\nCalc\nFile Manager')" || return 1
    xdotool key Escape
    wait_dialog_closed 2 || return 1
}

# Rename of a submenu that holds a submenu: both sections move, their items in order, the
# <Menu ...> references follow, no old section left.
test_dialog_rename_submenu() {
    write_config "$WORK/t.ini" "$MENUS_INI"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    open_menu_of 2 3 '*gedit' || return 1
    click_row 101 Tools || return 1
    wait_row_selected 101 Tools || return 1
    xdotool key alt+r # Rename
    wait_dialog 10 || return 1
    wait_control_text 101 Tools || return 1
    xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 40 Utilities
    wait_control_text 101 Utilities || return 1
    xdotool key Return
    wait_dialog_closed 10 || return 1
    wait_section '*gedit' "$(printf 'First=<F5>\nLast=abc\nUtilities=<Menu Utilities>')" || return 1
    expect_lines "[*gedit<Utilities>]" "$(printf 'One=1\nMore=<Menu More>\nTwo=2')" \
        "$(ini_section '*gedit<Utilities>')" || return 1
    expect_lines "[*gedit<Utilities><More>]" 'Deep=<Enter>' "$(ini_section '*gedit<Utilities><More>')" || return 1
    expect_lines "the sections" "$(printf '[AppsList$$]\n[System$$]\n[*gedit]\n[Recorder*]\n[*gedit<Utilities>]\n[*gedit<Utilities><More>]')" \
        "$(ini_sections)" || return 1
    wait_dialog 3 || return 1
    wait_rows 101 "$(printf 'First\nLast\nUtilities')" || return 1
    screenshot flow-rename-submenu
    close_menu_dialogs 2 3
}

# Item Up on the last row twice: it climbs to the top and stays selected; a third Up moves
# nothing; ItemDown takes it one place down. The file's keys follow each move.
test_dialog_item_up() {
    write_config "$WORK/t.ini" "$MENUS_INI"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    open_menu_of 2 3 '*gedit' || return 1
    click_row 101 Last || return 1
    wait_row_selected 101 Last || return 1
    xdotool key alt+u # Item Up
    wait_section '*gedit' "$(printf 'First=<F5>\nLast=abc\nTools=<Menu Tools>')" || return 1
    xdotool key alt+u
    wait_section '*gedit' "$(printf 'Last=abc\nFirst=<F5>\nTools=<Menu Tools>')" || return 1
    wait_rows 101 "$(printf 'Last\nFirst\nTools')" || return 1
    wait_row_selected 101 Last || return 1
    local releases
    releases=$(trace_count 'key [0-9]* up core')
    xdotool key alt+u # at the top: nothing moves
    wait_for_more $((releases + 1)) 'key [0-9]* up core' || return 1 # both keys reached the dialog
    wait_row_selected 101 Last || return 1
    section_is '*gedit' "$(printf 'Last=abc\nFirst=<F5>\nTools=<Menu Tools>')" ||
        { echo "moved at the top:"; ini_section '*gedit'; return 1; }
    xdotool key alt+w # ItemDown
    wait_section '*gedit' "$(printf 'First=<F5>\nLast=abc\nTools=<Menu Tools>')" || return 1
    wait_rows 101 "$(printf 'First\nLast\nTools')" || return 1
    wait_row_selected 101 Last || return 1
    expect_lines "[*gedit<Tools>] is unchanged" "$(printf 'One=1\nMore=<Menu More>\nTwo=2')" \
        "$(ini_section '*gedit<Tools>')" || return 1
    screenshot flow-item-up
    close_menu_dialogs 2 3
}

# Select Window in the item editor: the list shows the running gedit; a double click on it types
# ACTIVE with gedit's pattern and its program (its _NET_WM_PID's /proc/PID/exe); the stored item's
# hot key (Ctrl+F8, in the terminal's menu) brings gedit forward.
test_dialog_select_window_types_active() {
    write_config "$WORK/t.ini" "$MENUS_INI"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_gedit "$WORK/notes.txt" || return 1
    local title program
    title=$(gedit_title notes.txt)
    program=$(readlink "/proc/$(xdotool getwindowpid "$(xdotool search --name 'notes.txt.*gedit' | head -1)")/exe")
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    open_menu_of 2 3 'Recorder*' || return 1
    xdotool key alt+a # Add
    wait_dialog 5 || return 1
    xdotool type --delay 40 Go
    wait_control_text 101 Go || return 1
    choose_hot_key 56 F8 || return 1
    xdotool key alt+v # Active
    wait_dialog 12 || return 1
    list_rows 101 | grep -qxF -- "$title" || { echo "the list: $(list_rows 101 | tr '\n' '|')"; return 1; }
    list_rows 101 | grep -qx 'Recorder' || { echo "the list: $(list_rows 101 | tr '\n' '|')"; return 1; }
    dialog_screenshot flow-select-window-gedit || return 1
    click_row 101 "$title" 2 || return 1 # a double click chooses
    wait_dialog_closed 12 || return 1
    local command="<Active \"$(pattern_of_title "$title")\" $program>"
    wait_dialog 5 || return 1
    wait_control_text 102 "$command" || return 1
    click_control 1 || return 1 # OK
    wait_dialog_closed 5 || return 1
    wait_section 'Recorder*' "$(printf 'Hi=@hi@\nGo=<2h>%s' "${command//\"/@}")" || return 1
    close_menu_dialogs 2 3 || return 1
    activate '^Recorder$' || return 1
    xdotool key ctrl+F8
    wait_until 5 sh -c 'xdotool getwindowname "$(xdotool getactivewindow)" | grep -q "notes.txt.*gedit"' ||
        { echo "active: $(active_title)"; return 1; }
}

# The item editor's Exec: zenity's file chooser (its location typed: a "/" opens GTK's location
# entry), /usr/bin/xterm chosen, the command box gets EXEC; the stored item's hot key starts an
# xterm.
test_dialog_program_browser_starts_xterm() {
    write_config "$WORK/t.ini" "$MENUS_INI"
    # The chooser starts in TAVRIN's configuration directory, where a user's tavrin.ini is. (Over
    # an empty folder GTK's chooser drops an Enter that follows the typed location within about
    # 200 ms: its location entry's own timer, nothing a user or a test can see.)
    mkdir -p "$XDG_CONFIG_HOME/tavrin"
    ln -s "$WORK/t.ini" "$XDG_CONFIG_HOME/tavrin/tavrin.ini"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    open_menu_of 2 3 'Recorder*' || return 1
    xdotool key alt+a # Add
    wait_dialog 5 || return 1
    xdotool type --delay 40 Term
    wait_control_text 101 Term || return 1
    choose_hot_key 56 F8 || return 1
    xdotool key alt+e # Exec
    wait_until 30 xdotool search --name '^Select Executable File$' || { echo "no chooser"; return 1; }
    activate '^Select Executable File$' || return 1
    # The chooser draws its folder after it is mapped: the screenshot once its window is still.
    local chooser
    chooser=$(xwininfo -id "$(xdotool search --name '^Select Executable File$' | head -1)")
    settled_screenshot "$(awk '/Width:/ {w = $2} /Height:/ {h = $2} /Absolute upper-left X/ {x = $4}
        /Absolute upper-left Y/ {y = $4} END {printf "%dx%d+%d+%d", w, h, x, y}' <<<"$chooser")" \
        flow-program-browser-zenity || { echo "the chooser kept changing"; return 1; }
    xdotool type --delay 50 /usr/bin/xterm
    xdotool key Return
    wait_until 5 sh -c "! xdotool search --name '^Select Executable File\$'" ||
        { screenshot failed-program-browser; echo "the chooser stayed open"; return 1; }
    wait_dialog 5 || return 1
    wait_control_text 102 '<Exec /usr/bin/xterm>' || return 1
    dialog_screenshot flow-program-browser-typed || return 1
    click_control 1 || return 1 # OK
    wait_dialog_closed 5 || return 1
    wait_section 'Recorder*' "$(printf 'Hi=@hi@\nTerm=<2h><Exec /usr/bin/xterm>')" || return 1
    close_menu_dialogs 2 3 || return 1
    xdotool search --name '^xterm$' >/dev/null && { echo "an xterm runs already"; return 1; }
    activate '^Recorder$' || return 1
    xdotool key ctrl+F8
    wait_until 20 xdotool search --name '^xterm$' || { echo "the item started no xterm"; return 1; }
    PIDS+=($(xdotool getwindowpid "$(xdotool search --name '^xterm$' | head -1)"))
}

# The window manager's own menu of the desktop (openbox's root menu, a right click on the root
# replayed to it): a window of openbox's without a class. Escape closes it.
openbox_menu_shown() {
    local window
    for window in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
        xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || continue
        xprop -id "$window" WM_CLASS 2>&1 | grep -q 'not found' && return 0
    done
    return 1
}
desktop_click_is_the_window_managers() { # after a right click TAVRIN replayed to the desktop
    wait_until 5 openbox_menu_shown || { echo "no menu of openbox's"; return 1; }
    xdotool key Escape
    wait_until 5 sh -c "! $(declare -f openbox_menu_shown); openbox_menu_shown" || { echo "openbox's menu stayed"; return 1; }
}

# Preferences: "Enable popup on Desktop" checked, OK: a right click on the desktop shows the menu
# of the application the user worked in, at once; unchecked again, the next one is the desktop's
# (the window manager's).
test_dialog_preferences_switch_the_desktop_popup() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n\r\n[System$$]\r\nPress=1\r\nSCursor=1\r\nDesktop=0\r\n(DoubleClick)=0K6e\r\n\r\n[Recorder*]\r\n&Hello=@hello@\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool mousemove --sync 700 600 click 3
    wait_for_trace 1 'right click at 700,600 replayed' || return 1
    desktop_click_is_the_window_managers || return 1

    tavrin_command p || return 1
    wait_dialog 13 || return 1
    control_unchecked 102 || { echo "Desktop at opening: $(control_state 102)"; return 1; }
    control_checked 101 || { echo "Autodraw at opening: $(control_state 101)"; return 1; }
    control_checked 103 || { echo "cursor 1 at opening: $(control_state 103)"; return 1; }
    click_control 102 || return 1
    wait_until 5 control_checked 102 || { echo "the box did not check: $(control_state 102)"; return 1; }
    dialog_screenshot flow-preferences-desktop-on || return 1
    xdotool key Return # OK, the default button
    wait_dialog_closed 13 || return 1
    wait_section 'System$$' "$(printf 'Press=1\nSCursor=1\nDesktop=1\n(DoubleClick)=0K6e')" || return 1
    local menus
    menus=$(trace_count 'grabbed menu')
    xdotool mousemove --sync 700 600 click 3
    wait_for_trace 1 'right click at 700,600 kept' || return 1
    wait_for_more "$menus" 'grabbed menu' || { echo "no menu on the desktop"; return 1; }
    grep 'tavrin-trace shown menu' "$WORK/tavrin.log" | tail -1 | grep -q '&Hello' ||
        { echo "the menu: $(grep 'tavrin-trace shown menu' "$WORK/tavrin.log" | tail -1)"; return 1; }
    screenshot flow-preferences-desktop-menu
    local hidden
    hidden=$(trace_count 'hidden menu')
    xdotool key Escape
    wait_for_more "$hidden" 'hidden menu' || return 1

    tavrin_command p || return 1
    wait_dialog 13 || return 1
    wait_until 5 control_checked 102 || { echo "Desktop at the second opening: $(control_state 102)"; return 1; }
    click_control 102 || return 1
    wait_until 5 control_unchecked 102 || { echo "the box did not uncheck: $(control_state 102)"; return 1; }
    click_control 1 || return 1 # OK
    wait_dialog_closed 13 || return 1
    wait_section 'System$$' "$(printf 'Press=1\nSCursor=1\nDesktop=0\n(DoubleClick)=0K6e')" || return 1
    menus=$(trace_count 'grabbed menu')
    xdotool mousemove --sync 700 600 click 3
    wait_for_trace 2 'right click at 700,600 replayed' || return 1
    desktop_click_is_the_window_managers || return 1
    [ "$(trace_count 'grabbed menu')" = "$menus" ] || { echo "a menu of TAVRIN's"; return 1; }
}

# A Japanese caption typed into the item editor of the Japanese dialogs: xdotool types each
# character as the keysym of a spare keycode, TAVRIN reads it through its input method
# (Xutf8LookupString); the file stores the caption in code page 932.
test_dialog_japanese_caption_stored_in_cp932() {
    CODE_PAGE=932
    write_config "$WORK/t.ini" "$MENUS_INI"
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    open_menu_of 1002 1003 'Recorder*' || return 1
    click_control 105 || return 1 # 追加 (Add)
    wait_dialog 1005 || return 1
    wait_focus 101 || return 1
    xdotool type --delay 80 '日本語'
    wait_control_text 101 '日本語' || return 1
    # Each character committed by the input method's lookup (Xutf8LookupString) for a key that
    # has no virtual key: xdotool's spare keycode bound to the character's keysym.
    local c
    for c in 日 本 語; do
        grep -q "tavrin-trace typed \"$c\" vk 0x00 in dialog 1005" "$WORK/tavrin.log" ||
            { echo "$c not committed by the lookup"; grep 'tavrin-trace typed' "$WORK/tavrin.log"; return 1; }
    done
    click_control 102 || return 1
    wait_focus 102 || return 1
    xdotool type --delay 40 '"ok"'
    wait_control_text 102 '"ok"' || return 1
    dialog_screenshot flow-japanese-caption || return 1
    click_control 1 || return 1 # 確認 (OK)
    wait_dialog_closed 1005 || return 1
    wait_section 'Recorder*' "$(printf 'Hi=@hi@\n日本語=@ok@')" || return 1
    # The bytes: 日本語 in Shift-JIS (93 fa 96 7b 8c ea).
    [ "$(grep -c $'^\x93\xfa\x96\x7b\x8c\xea=@ok@\r$' "$WORK/t.ini")" = 1 ] ||
        { echo "the file:"; od -c "$WORK/t.ini" | tail -8; return 1; }
    wait_dialog 1003 || return 1
    wait_rows 101 "$(printf 'Hi\n日本語')" || return 1
    close_menu_dialogs 1002 1003
}

# Every dialog in one language from the running program, one screenshot each:
# dialog-NAME-LANGUAGE.png. The item editor's command box holds a long command, wrapped.
LONG_COMMAND='wordy00 wordy01 wordy02 wordy03 wordy04 wordy05 wordy06 wordy07 wordy08 wordy09 wordy10 wordy11 wordy12 wordy13 wordy14 wordy15 wordy16 wordy17 wordy18 wordy19 wordy20 /usr/bin/xterm>'
dialogs_tour() { # dialogs_tour OPTION LANGUAGE OFFSET (0 English, 1000 Japanese)
    local option=$1 language=$2 n=$3
    [ "$language" = ja ] && CODE_PAGE=932
    write_config "$WORK/t.ini" "${MENUS_INI/First=<F5>/First=<EXEC $LONG_COMMAND}"
    start_tavrin "$option" --ini "$WORK/t.ini" || return 1
    start_gedit "$WORK/notes.txt" || return 1
    tavrin_command a || return 1
    wait_dialog $((n + 1)) || return 1
    dialog_screenshot "dialog-about-$language" || return 1
    xdotool key Return
    wait_dialog_closed $((n + 1)) || return 1
    tavrin_command p || return 1
    wait_dialog $((n + 13)) || return 1
    dialog_screenshot "dialog-preferences-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 13)) || return 1
    tavrin_command s || return 1
    wait_dialog $((n + 2)) || return 1
    dialog_screenshot "dialog-applications-$language" || return 1
    click_control 104 || return 1 # New
    wait_dialog $((n + 4)) || return 1
    dialog_screenshot "dialog-application-name-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 4)) || return 1
    wait_dialog $((n + 2)) || return 1
    click_row 103 '*gedit' || return 1
    wait_row_selected 103 '*gedit' || return 1
    click_control 105 || return 1 # Copy
    wait_dialog $((n + 9)) || return 1
    dialog_screenshot "dialog-copy-menu-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 9)) || return 1
    wait_dialog $((n + 2)) || return 1
    click_control 110 || return 1 # Define
    wait_dialog $((n + 3)) || return 1
    dialog_screenshot "dialog-menu-$language" || return 1
    click_row 101 First || return 1
    wait_row_selected 101 First || return 1
    click_control 102 || return 1 # Edit
    wait_dialog $((n + 6)) || return 1
    wait_control_text 102 "<EXEC $LONG_COMMAND" || return 1
    dialog_screenshot "dialog-edit-item-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 6)) || return 1
    wait_dialog $((n + 3)) || return 1
    click_control 109 || return 1 # Rename
    wait_dialog $((n + 10)) || return 1
    dialog_screenshot "dialog-rename-item-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 10)) || return 1
    wait_dialog $((n + 3)) || return 1
    click_control 112 || return 1 # SubMenu
    wait_dialog $((n + 11)) || return 1
    dialog_screenshot "dialog-create-submenu-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 11)) || return 1
    wait_dialog $((n + 3)) || return 1
    click_control 105 || return 1 # Add
    wait_dialog $((n + 5)) || return 1
    dialog_screenshot "dialog-add-item-$language" || return 1
    click_control 113 || return 1 # Active
    wait_dialog $((n + 12)) || return 1
    dialog_screenshot "dialog-select-window-$language" || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 12)) || return 1
    wait_dialog $((n + 5)) || return 1
    xdotool key Escape
    wait_dialog_closed $((n + 5)) || return 1
    close_menu_dialogs $((n + 2)) $((n + 3))
}
test_dialog_screenshots_english() { dialogs_tour /E en 0; }
test_dialog_screenshots_japanese() { dialogs_tour /J ja 1000; }
