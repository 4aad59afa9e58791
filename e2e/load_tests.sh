# e2e test of TAVRIN's input hooks under load, sourced by e2e/run-e2e.sh: key and mouse events
# from X go through the hooks to a window of the probe that writes down what reaches it, while
# TAVRIN's menus pop up (right clicks, the menu hot key) and its commands type text (the item hot
# key, a menu choice). Then one hook is dropped on purpose and the watchdog must put it back.
#
#   e2e/run-e2e.sh input_under_load                 the short form (LOAD_EVENTS=600), as in CI
#   LOAD_EVENTS=10000 E2E_TRY_LIMIT=1800 E2E_TIME_SCALE=5 e2e/run-e2e.sh input_under_load
#
# The figures (events sent and received, the hooks' own timings, the watchdog's moments) go to
# the test's log and to build/e2e-artifacts/input-under-load.txt.

LOAD_TESTS=(input_under_load)

LOAD_TITLE='Load target'
LOAD_COMMAND_TEXT='[ok]' # what the command of the configuration types
LOAD_LETTERS=abcdefghijklmnopqrstuvwxyz

# What was sent through X, counted as the hooks see it: a key press is a key-down and a key-up,
# Ctrl+G four events, a click a button-down and a button-up.
load_keys=0 load_moves=0 load_left_clicks=0 load_right_clicks=0 load_menus=0 load_commands=0
load_focus_kept=0 # menus after which the X input focus stayed on TAVRIN's window
load_expected="" # the characters the target must receive, in order

load_record() { echo "$WINEPREFIX/drive_c/load.rec"; }

# The characters the target received, as upper-case hex, one a line.
load_received_chars() { sed -n 's/^c //p' "$(load_record)"; }
load_expected_chars() { printf '%s' "$load_expected" | od -An -tx1 -v | tr -s ' ' '\n' | sed '/^$/d' | tr a-f A-F; }
load_received_text() { local h; for h in $(load_received_chars); do printf "\\x$h"; done; }
load_received_at_least() { [ "$(load_received_chars | wc -l)" -ge "${#load_expected}" ]; }
load_count() { grep -cx "$1" "$(load_record)"; } # lines of the record that are exactly $1

load_type_letters() { # load_type_letters N: N random letters, typed
    local i keys=() text=""
    for ((i = 0; i < $1; i++)); do
        local letter=${LOAD_LETTERS:RANDOM%26:1}
        keys+=("$letter")
        text+=$letter
    done
    xdotool key --delay 3 "${keys[@]}"
    load_keys=$((load_keys + 2 * $1))
    load_expected+=$text
}

load_wait_text() {
    wait_until 10 load_received_at_least || {
        echo "the target has $(load_received_chars | wc -l) characters, expected ${#load_expected}"
        echo "sent:     $load_expected"
        echo "received: $(load_received_text)"
        cp "$(load_record)" "$E2E_ARTIFACTS/input-under-load.rec"
        return 1
    }
}

# Under Wine the keys from X go to the window with the X input focus. After TAVRIN's menu it can
# stay on TAVRIN's own window (a click into the application does not move it back), and what the
# user types then never reaches the application: that is counted, and the X focus is given back
# to the Wine desktop, which hands the keys to the foreground window.
load_after_menu() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = TAVRIN ] || return 0
    load_focus_kept=$((load_focus_kept + 1))
    e2e_focus_desktop
}

# One round: 112 events, two menus, two commands.
load_round() {
    local x=$1 y=$2 i args=()
    load_type_letters 20
    for ((i = 0; i < 10; i++)); do args+=(mousemove $((x - 100 + 20 * i)) $((y + i % 3)) sleep 0.002); done
    xdotool "${args[@]}" mousemove "$x" "$y"
    load_moves=$((load_moves + 11))
    xdotool click --repeat 3 --delay 40 1
    load_left_clicks=$((load_left_clicks + 3))
    # A right click pops TAVRIN's menu; Escape closes it.
    xdotool click 3
    load_right_clicks=$((load_right_clicks + 1))
    probe --wait 10 menu-shown >/dev/null || {
        echo "a right click showed no menu; $(probe foreground | head -1)"
        probe tavrin trace | tail -15
        return 1
    }
    xdotool key Escape
    load_keys=$((load_keys + 2))
    wait_until 10 menu_closed || { echo "the menu did not close"; return 1; }
    load_menus=$((load_menus + 1))
    load_after_menu
    # The item hot key runs its command.
    xdotool key ctrl+g
    load_keys=$((load_keys + 4))
    load_expected+=$LOAD_COMMAND_TEXT
    load_wait_text || { echo "after Ctrl+G"; return 1; }
    load_commands=$((load_commands + 1))
    # The menu hot key, and the command chosen from the menu.
    xdotool key ctrl+F1
    load_keys=$((load_keys + 4))
    probe --wait 10 menu-shown >/dev/null || { echo "Ctrl+F1 showed no menu"; return 1; }
    xdotool key --delay 40 Down Return
    load_keys=$((load_keys + 4))
    load_expected+=$LOAD_COMMAND_TEXT
    wait_until 10 menu_closed || { echo "the menu did not close after the choice"; return 1; }
    load_wait_text || { echo "after the menu choice"; return 1; }
    load_menus=$((load_menus + 1))
    load_commands=$((load_commands + 1))
    load_after_menu
    load_type_letters 20
}

# The hooks' own count of calls of a kind (0 when none), from the table of hook-times.
load_hook_count() { awk -v kind="$1" '$1 == kind { sub("count=", "", $2); print $2; f = 1 } END { if (!f) print 0 }' <<<"$2"; }

test_input_under_load() {
    local events=${LOAD_EVENTS:-600} figures="$E2E_ARTIFACTS/input-under-load.txt"
    use_config "$E2E_ROOT/e2e/configs/load.ini"
    start_tavrin /E || return 1
    start_program "$RUN_DIR" "$E2E_PROBE" recorder "$LOAD_TITLE" 200 150 800 600 'C:\load.rec'
    wait_until 20 probe find "$LOAD_TITLE" || { echo "no target window"; return 1; }
    local xy
    xy=$(window_centre "$LOAD_TITLE") || return 1
    e2e_focus_desktop
    xdotool mousemove $xy click 1
    load_left_clicks=1
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q '$LOAD_TITLE'" ||
        { echo "the target is not in the foreground: $(probe foreground)"; return 1; }
    probe tavrin hook-times-reset >/dev/null
    load_keys=0 load_moves=0 load_right_clicks=0
    wait_until 10 bash -c "[ \"\$(grep -cx L '$(load_record)')\" -ge 1 ]"
    RANDOM=13
    local started=$SECONDS rounds=$(((events + 111) / 112)) r
    for ((r = 0; r < rounds; r++)); do
        load_round $xy || { echo "in round $((r + 1)) of $rounds"; return 1; }
    done
    load_wait_text || return 1
    local seconds=$((SECONDS - started)) times hooks
    times=$(probe tavrin hook-times)
    hooks=$(probe tavrin hooks)
    local hook_keys=0 kind
    for kind in key hot-key-menu item-hot-key key-in-menu; do
        hook_keys=$((hook_keys + $(load_hook_count "$kind" "$times")))
    done
    local sent=$((load_keys + load_moves + 2 * (load_left_clicks - 1 + load_right_clicks)))
    {
        echo "# input under load: $rounds rounds in $seconds s ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
        echo "sent: $sent events: $load_keys key events, $load_moves mouse moves," \
            "$load_left_clicks left and $load_right_clicks right clicks; $load_menus menus, $load_commands commands"
        echo "after $load_focus_kept of the $load_menus menus the X input focus stayed on TAVRIN's window"
        echo "target received: $(load_received_chars | wc -l) characters (${#load_expected} expected)," \
            "$(load_count L) left downs, $(load_count l) left ups, $(load_count R) right downs," \
            "$(load_count r) right ups, $(load_count m) moves"
        echo "hooks saw: $hook_keys key events, $(load_hook_count right-click "$times") right clicks; $hooks"
        echo "# the hooks' calls, microseconds"
        echo "$times"
    } | tee "$figures"
    # Nothing lost or doubled: the characters in order, every click, and every key through the
    # keyboard hook once.
    [ "$(load_received_chars)" = "$(load_expected_chars)" ] || {
        echo "the characters differ from what was sent (first differing line < sent, > received):"
        diff <(load_expected_chars) <(load_received_chars) | head -10
        return 1
    }
    [ "$(load_count L)" = "$load_left_clicks" ] && [ "$(load_count l)" = "$load_left_clicks" ] ||
        { echo "left clicks: sent $load_left_clicks"; return 1; }
    # A right click's press reaches the window (as in Windows 3.1, where the hook only watched
    # it); its release belongs to the menu.
    [ "$(load_count R)" = "$load_right_clicks" ] && [ "$(load_count r)" = 0 ] ||
        { echo "right clicks: sent $load_right_clicks"; return 1; }
    [ "$hook_keys" = "$load_keys" ] || { echo "the keyboard hook saw $hook_keys of $load_keys key events"; return 1; }
    [ "$(load_hook_count right-click "$times")" = "$load_right_clicks" ] ||
        { echo "the mouse hook missed right clicks"; return 1; }
    [ "$hooks" = "keyboard=1 mouse=1 create=1 reinstalls=0" ] || { echo "hooks: $hooks"; return 1; }

    # A hook dropped (as Windows drops a slow one): the next input goes unseen, the watchdog
    # reinstalls the hooks, and the item hot key works again.
    probe tavrin trace >/dev/null # empties the trace
    probe tavrin drop-hooks >/dev/null
    local unseen_at
    unseen_at=$(date +%s%6N)
    load_type_letters 3
    wait_until 15 bash -c "wine '$E2E_PROBE' tavrin hooks 2>/dev/null | grep -q 'reinstalls=1'" ||
        { echo "not reinstalled: $(probe tavrin hooks)"; return 1; }
    xdotool key ctrl+g
    load_expected+=$LOAD_COMMAND_TEXT
    load_wait_text || { echo "Ctrl+G after the reinstall"; return 1; }
    local trace dropped reinstalled seen
    trace=$(probe tavrin trace)
    dropped=$(awk '$2 == "drop-hooks" { print $1; exit }' <<<"$trace")
    reinstalled=$(awk '$2 == "reinstall" { print $1; exit }' <<<"$trace")
    seen=$(awk '$2 == "reinstall" { on = 1 } on && $2 == "key-down" { print $1; exit }' <<<"$trace")
    [ -n "$reinstalled" ] && [ -n "$seen" ] || { echo "trace:"; echo "$trace"; return 1; }
    {
        echo "watchdog: hooks dropped, first unseen key $(((unseen_at - dropped) / 1000)) ms later;" \
            "reinstalled $(((reinstalled - unseen_at) / 1000)) ms after that key;" \
            "the next key (Ctrl+G) seen by the hook $(((seen - reinstalled) / 1000)) ms after the reinstall"
    } | tee -a "$figures"
    [ "$(load_received_chars)" = "$(load_expected_chars)" ] ||
        { echo "the characters typed around the drop differ"; return 1; }
    close_tavrin
}
