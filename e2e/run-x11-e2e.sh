#!/usr/bin/env bash
# End-to-end tests of the native X11 program build/x11/tavrin: each test on its own Xvfb with
# openbox, xterm and gedit as the targets, the user's keys sent by xdotool through the X server's
# own XTEST keyboard, and its own HOME and configuration directory.
#
# Usage: e2e/run-x11-e2e.sh [test-name ...]     (no names: every test)
# Prints one line per test and a final "N passed, M failed"; exit code 0 only when none failed.
# TAVRIN_E2E_DISPLAY_BASE=N: the displays from N on (N to N+49), else the first free one.
# Screenshots and logs go to build/e2e-artifacts/x11/.
set -u

E2E_ROOT=$(cd "$(dirname "$0")/.." && pwd)
E2E_ARTIFACTS=$E2E_ROOT/build/e2e-artifacts/x11
TAVRIN=$E2E_ROOT/build/x11/tavrin
XCLIENT=$E2E_ROOT/build/x11/e2e/xclient
PROBE=$E2E_ROOT/build/x11/e2e/seam_probe
log() { printf '%s\n' "$*" >&2; }

# --- Tools and build ----------------------------------------------------------------------------
ensure_tools() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v c++ >/dev/null || missing+=(g++)
    for package in libx11-dev libxi-dev libxtst-dev libxft-dev pkg-config libgtest-dev; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v openbox >/dev/null || missing+=(openbox)
    command -v xterm >/dev/null || missing+=(xterm)
    command -v gedit >/dev/null || missing+=(gedit)
    command -v xdotool >/dev/null || missing+=(xdotool)
    command -v import >/dev/null || missing+=(imagemagick)
    command -v xprop >/dev/null || missing+=(x11-utils)
    command -v wmctrl >/dev/null || missing+=(wmctrl)
    command -v setxkbmap >/dev/null || missing+=(x11-xkb-utils)
    command -v zenity >/dev/null || missing+=(zenity)
    command -v xclip >/dev/null || missing+=(xclip)
    dpkg -s fonts-ipafont-gothic >/dev/null 2>&1 || missing+=(fonts-ipafont-gothic)
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2 &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" >&2
}

build() {
    (cd "$E2E_ROOT" && cmake --preset x11 >/dev/null && cmake --build --preset x11 -j4 >/dev/null) || {
        log "The x11 build failed"
        (cd "$E2E_ROOT" && cmake --build --preset x11 2>&1 | tail -30) >&2
        return 1
    }
}

# --- Waiting --------------------------------------------------------------------------------------
# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS (times
# E2E_TIME_SCALE, default 3, for a loaded machine).
wait_until() {
    local limit=$(($1 * ${E2E_TIME_SCALE:-3}))
    shift
    local deadline=$((SECONDS + limit))
    while true; do
        "$@" >/dev/null 2>&1 && return 0
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

# --- The scene of one test ------------------------------------------------------------------------
PIDS=()
WORK=""

start_desktop() {
    local number_file
    number_file=$(mktemp)
    # The first free display from TAVRIN_E2E_DISPLAY_BASE on (up to 50 of them), else the first
    # free one the server finds.
    local number=${TAVRIN_E2E_DISPLAY_BASE:-} xvfb
    while true; do
        Xvfb ${number:+:$number} -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
        xvfb=$!
        wait_until 20 sh -c "grep -q '[0-9]' '$number_file' || ! kill -0 $xvfb"
        grep -q '[0-9]' "$number_file" && break
        kill "$xvfb" 2>/dev/null
        [ -n "$number" ] && [ "$number" -lt $((TAVRIN_E2E_DISPLAY_BASE + 49)) ] || { log "Xvfb did not start"; return 1; }
        number=$((number + 1))
    done
    PIDS+=($xvfb)
    export DISPLAY=":$(head -1 "$number_file")"
    rm -f "$number_file"
    wait_until 20 xdpyinfo || return 1
    setxkbmap -layout us
    openbox >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

end_scene() {
    local pid
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        pid=${PIDS[i]}
        kill "$pid" 2>/dev/null
    done
    for pid in "${PIDS[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -9 "$pid" 2>/dev/null
    done
    PIDS=()
}

write_config() { # write_config FILE TEXT (UTF-8; a second argument "932" converts to Shift-JIS)
    if [ "${3:-}" = 932 ]; then
        printf '%s' "$2" | iconv -f UTF-8 -t CP932 >"$1"
    else
        printf '%s' "$2" >"$1"
    fi
}

TAVRIN_PID=""
start_tavrin() { # start_tavrin ARGS...: waits until the keyboard is watched
    TAVRIN_TRACE=1 "$TAVRIN" "$@" >>"$WORK/tavrin.log" 2>&1 &
    TAVRIN_PID=$!
    PIDS+=($TAVRIN_PID)
    wait_until 10 xdotool search --name '^TAVRIN resident$' ||
        { log "TAVRIN did not start"; cat "$WORK/tavrin.log" >&2; return 1; }
}

# A terminal that writes every byte typed into it to a file, unchanged (raw mode, no echo).
XTERM_PID=""
start_recording_xterm() { # start_recording_xterm TITLE FILE
    : >"$2"
    xterm -T "$1" -geometry 80x10+10+10 -e sh -c "stty raw -echo; exec cat > '$2'" &
    XTERM_PID=$!
    PIDS+=($XTERM_PID)
    wait_until 20 xdotool search --onlyvisible --name "^$1\$"
    activate "$1"
}

activate() { # activate TITLE-REGEX: the window comes to the front and has the focus
    local window
    window=$(xdotool search --name "$1" | head -1)
    [ -n "$window" ] || return 1
    # The window manager ignores a request for a window it does not manage yet (a window named
    # before it is mapped, on a busy server): the request is made again until it holds.
    local deadline=$((SECONDS + 5 * ${E2E_TIME_SCALE:-3})) checks
    while [ $SECONDS -lt $deadline ]; do
        xdotool windowactivate "$window" >/dev/null 2>&1
        for checks in 1 2 3 4 5; do
            [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && return 0
            sleep 0.1
        done
    done
    return 1
}

active_title() { xdotool getwindowname "$(xdotool getactivewindow)"; }

file_is() { [ "$(cat "$1")" = "$2" ]; } # exact content (no trailing newline kept by $(...))
bytes_are() { cmp -s <(printf "$2") "$1"; } # bytes_are FILE PRINTF-FORMAT: exactly those bytes

screenshot() { import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null || true; }

# gedit with a file of its own, in front; its text is read back by saving (Ctrl+S).
GEDIT_PID=""
start_gedit() { # start_gedit FILE
    : >"$1"
    gedit --new-window "$1" >>"$WORK/gedit.log" 2>&1 &
    GEDIT_PID=$!
    PIDS+=($GEDIT_PID)
    wait_until 30 xdotool search --name "$(basename "$1").*gedit"
    activate "$(basename "$1").*gedit"
}
saved_gedit_text() { # saved_gedit_text FILE: Ctrl+S, then the file once it is written
    xdotool key ctrl+s
    wait_until 5 test -s "$1"
    cat "$1"
}

# --- Tests ------------------------------------------------------------------------------------------
LONG_TEXT=$(printf 'The quick brown fox jumps over the lazy dog %.0s' 1 2 3 4 5 6)
LONG_TEXT=${LONG_TEXT:0:240}

test_item_hotkey_types_in_xterm_and_gedit() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n*gedit=0\r\n[Recorder*]\r\nHi=<2e>@hello world@\r\n[*gedit]\r\nHi=<2e>@Dear Sir,@\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "hello world" ||
        { echo "xterm got: $(od -c "$WORK/xterm.txt" | head -3)"; return 1; }
    start_gedit "$WORK/notes.txt" || return 1
    xdotool key ctrl+F5
    sleep 0.3
    screenshot item_hotkey_gedit
    local saved
    saved=$(saved_gedit_text "$WORK/notes.txt")
    [ "$saved" = "Dear Sir," ] || { echo "gedit saved: $saved"; return 1; }
    # The chord never reached xterm: no escape sequence of Ctrl+F5 beside the text.
    bytes_are "$WORK/xterm.txt" 'hello world' || { echo "xterm: $(od -c "$WORK/xterm.txt")"; return 1; }
}

test_latched_ctrl_wait_and_long_text() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nMix=<2e>a<CTRL>b<WAIT 3>c\r\nLong=<2f>@'"$LONG_TEXT"$'@<ENTER>\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    # The wait: "c" comes 300 ms after the Ctrl+B, not at once.
    wait_until 5 bytes_are "$WORK/xterm.txt" 'a\002' || { echo "got: $(od -c "$WORK/xterm.txt")"; return 1; }
    local before=$(date +%s%N)
    wait_until 5 bytes_are "$WORK/xterm.txt" 'a\002c' || { echo "got: $(od -c "$WORK/xterm.txt")"; return 1; }
    local waited=$((($(date +%s%N) - before) / 1000000))
    [ $waited -ge 150 ] || { echo "c came after $waited ms"; return 1; }
    xdotool key ctrl+F6
    wait_until 5 grep -q $'\r' "$WORK/xterm.txt" || { echo "no Enter: $(od -c "$WORK/xterm.txt" | tail -3)"; return 1; }
    bytes_are "$WORK/xterm.txt" "a\002c$LONG_TEXT\r" || { echo "got: $(od -c "$WORK/xterm.txt")"; return 1; }
    screenshot latched_ctrl_long_text
}

test_japanese_text_in_xterm_and_gedit() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n*gedit=0\r\n[Recorder*]\r\nJa=<2e>@日本語のテキスト、全角@\r\n[*gedit]\r\nJa=<2e>@こんにちは世界@\r\n' 932
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "日本語のテキスト、全角" ||
        { echo "xterm got: $(cat "$WORK/xterm.txt")"; return 1; }
    start_gedit "$WORK/notes.txt" || return 1
    xdotool key ctrl+F5
    sleep 0.3
    screenshot japanese_gedit
    local saved
    saved=$(saved_gedit_text "$WORK/notes.txt")
    [ "$saved" = "こんにちは世界" ] || { echo "gedit saved: $saved"; return 1; }
}

# Ctrl+F5 held 100 ms, let go F5 first or Ctrl first: the text once, whole.
test_hotkey_held_released_in_either_order() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nHi=<2e>@hello@\r\n'
    start_tavrin /E /P "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool keydown ctrl keydown F5 sleep 0.1 keyup F5 keyup ctrl
    wait_until 5 file_is "$WORK/xterm.txt" "hello" || { echo "F5 first: $(cat "$WORK/xterm.txt")"; return 1; }
    xdotool keydown ctrl keydown F5 sleep 0.1 keyup ctrl sleep 0.1 keyup F5
    wait_until 5 file_is "$WORK/xterm.txt" "hellohello" ||
        { echo "Ctrl first: $(od -c "$WORK/xterm.txt")"; return 1; }
    sleep 0.5
    bytes_are "$WORK/xterm.txt" 'hellohello' || { echo "afterwards: $(od -c "$WORK/xterm.txt")"; return 1; }
    [ "$("$XCLIENT" down)" = none ] || { echo "keys down: $("$XCLIENT" down)"; return 1; }
}

test_active_and_exec() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nEdit=<2e><ACTIVE @*gedit@ gedit --new-window '"$WORK"$'/notes.txt>\r\nRun=<2f><EXEC xterm -T "Started by TAVRIN" -e sleep 60>\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    : >"$WORK/notes.txt"
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    # Not running: ACTIVE starts it.
    xdotool key ctrl+F5
    wait_until 30 xdotool search --name 'notes.txt.*gedit' || { echo "gedit did not start"; return 1; }
    wait_until 10 sh -c 'xdotool getwindowname "$(xdotool getactivewindow)" | grep -q gedit'
    PIDS+=($(xdotool getwindowpid "$(xdotool search --name 'notes.txt.*gedit' | head -1)"))
    # Running, behind the terminal: ACTIVE brings it forward.
    activate '^Recorder$' || return 1
    xdotool key ctrl+F5
    wait_until 5 sh -c 'xdotool getwindowname "$(xdotool getactivewindow)" | grep -q gedit' ||
        { echo "active: $(active_title)"; return 1; }
    [ "$(xdotool search --name 'notes.txt.*gedit' | wc -l)" = 1 ] || { echo "a second gedit"; return 1; }
    # EXEC with parameters, quoted as a shell quotes them.
    activate '^Recorder$' || return 1
    xdotool key ctrl+F6
    wait_until 20 xdotool search --name '^Started by TAVRIN$' || { echo "EXEC started nothing"; return 1; }
    screenshot active_exec
}

test_new_window_placed_at_saved_position() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nPlaced*=0M200,150,699,449\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    xterm -T "Placed here" -geometry 40x5+0+0 &
    PIDS+=($!)
    wait_until 20 xdotool search --name '^Placed here$' || return 1
    local window x y
    window=$(xdotool search --name '^Placed here$' | head -1)
    # The frame's corner: the client's absolute corner less its place inside the frame.
    frame_at() {
        local info
        info=$(xwininfo -id "$window")
        x=$(($(echo "$info" | awk '/Absolute upper-left X/ {print $4}') - $(echo "$info" | awk '/Relative upper-left X/ {print $4}')))
        y=$(($(echo "$info" | awk '/Absolute upper-left Y/ {print $4}') - $(echo "$info" | awk '/Relative upper-left Y/ {print $4}')))
        [ "$x,$y" = 200,150 ]
    }
    wait_until 5 frame_at || { echo "frame at $x,$y"; return 1; }
    screenshot placement
}

# A command holds Ctrl (<CTRL><WAIT ...>); TAVRIN is ended from outside.
test_no_key_left_down_after_sigterm_and_sigkill() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nHold=<2e><CTRL><WAIT 300>x\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    # The keys as a keyboard sends them: xdotool would send Ctrl's release twice.
    "$XCLIENT" keys down:Control_L down:F5 up:F5 up:Control_L
    wait_until 5 sh -c "'$XCLIENT' down | grep -q Control" || { echo "Ctrl not held by the command"; return 1; }
    kill -TERM "$TAVRIN_PID"
    wait_until 5 sh -c "! kill -0 $TAVRIN_PID" || { echo "SIGTERM did not end TAVRIN"; return 1; }
    [ "$("$XCLIENT" down)" = none ] || { echo "after SIGTERM: $("$XCLIENT" down)"; return 1; }
    xdotool type a
    wait_until 5 file_is "$WORK/xterm.txt" "a" || { echo "typed after SIGTERM: $(od -c "$WORK/xterm.txt")"; return 1; }

    start_tavrin /E --ini "$WORK/t.ini" || return 1
    activate '^Recorder$'
    "$XCLIENT" keys down:Control_L down:F5 up:F5 up:Control_L
    wait_until 5 sh -c "'$XCLIENT' down | grep -q Control" || { echo "Ctrl not held again"; return 1; }
    kill -KILL "$TAVRIN_PID"
    wait_until 5 sh -c "! kill -0 $TAVRIN_PID"
    # Nothing of TAVRIN runs any more: Ctrl stays down, as the X server keeps it...
    [ "$("$XCLIENT" down)" != none ] || { echo "Ctrl came up by itself after SIGKILL"; }
    # ...until the next start releases it.
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    [ "$("$XCLIENT" down)" = none ] || { echo "after the new start: $("$XCLIENT" down)"; return 1; }
    activate '^Recorder$'
    xdotool type b
    wait_until 5 file_is "$WORK/xterm.txt" "ab" || { echo "typed after restart: $(od -c "$WORK/xterm.txt")"; return 1; }
}

test_hotkey_taken_by_another_client() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0K2a\r\n[Recorder*]\r\nHi=<2e>@hi@\r\n'
    "$XCLIENT" grab 2 F1 >"$WORK/grab.txt" &
    PIDS+=($!)
    wait_until 5 grep -q grabbed "$WORK/grab.txt" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    wait_until 5 grep -q 'the hot key Ctrl+F1 is held by another program' "$WORK/tavrin.log" ||
        { echo "no message: $(grep -v trace "$WORK/tavrin.log")"; return 1; }
    # Said once, however often TAVRIN claims its keys again.
    activate '^Recorder$'
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "hi" || return 1
    [ "$(grep -c 'the hot key Ctrl+F1' "$WORK/tavrin.log")" = 1 ] || { echo "told more than once"; return 1; }
}

test_one_instance_and_the_first_configuration() {
    export XDG_CONFIG_HOME=$WORK/config
    start_tavrin /E || return 1
    grep -q '^\[AppsList\$\$\]' "$XDG_CONFIG_HOME/tavrin/tavrin.ini" || { echo "no first configuration"; return 1; }
    # The second says so in a message box, answered with Return, and ends.
    TAVRIN_TRACE=1 "$TAVRIN" /E >"$WORK/second.log" 2>&1 &
    local second=$!
    PIDS+=($second)
    wait_until 10 grep -q 'grabbed box' "$WORK/second.log" || { echo "no box: $(cat "$WORK/second.log")"; return 1; }
    grep -q 'msgbox .*Already exist' "$WORK/second.log" || { echo "second: $(cat "$WORK/second.log")"; return 1; }
    sleep 0.3
    screenshot already-exist-en
    xdotool key Return
    wait_until 10 sh -c "! kill -0 $second" || { echo "the second instance still runs"; return 1; }
    wait $second
    local code=$?
    [ $code != 0 ] || { echo "a second instance ran"; return 1; }
    kill -0 "$TAVRIN_PID" || { echo "the first instance ended"; return 1; }
}

# The JP106 layout, switched to while TAVRIN runs: its own keys for ":", "@", "^", "[", "]" and
# two backslash keys; a text of them is typed as keys and arrives as written.
test_jp106_layout_types_its_own_keys() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nJp=<2e>@a:b;c[d]e^f\\g_h+i*j=k@\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    setxkbmap -model jp106 -layout jp || return 1
    wait_until 5 grep -q 'keymap jp106' "$WORK/tavrin.log" || { echo "the new map was not read"; return 1; }
    xdotool key ctrl+F5
    wait_until 5 bytes_are "$WORK/xterm.txt" 'a:b;c[d]e^f\\g_h+i*j=k' ||
        { echo "got: $(od -c "$WORK/xterm.txt")"; return 1; }
    # Typed, not pasted: nothing of it went through a selection.
    ! grep -q 'paste' "$WORK/tavrin.log" || { echo "pasted"; return 1; }
}

# A Japanese title (xterm sets it as COMPOUND_TEXT in WM_NAME, and as _NET_WM_NAME): converted
# to Shift-JIS at the seam, it fits a Japanese pattern.
test_japanese_title_fits_a_japanese_pattern() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\n端末*=0\r\n[端末*]\r\nHi=<2e>@ok@\r\n' 932
    LANG=C LC_ALL=C start_tavrin /J --ini "$WORK/t.ini" || return 1 # in the plainest locale
    : >"$WORK/xterm.txt"
    LC_ALL=C.UTF-8 xterm -T "端末 テスト" -geometry 40x5+10+10 -e sh -c "stty raw -echo; exec cat > '$WORK/xterm.txt'" &
    PIDS+=($!)
    wait_until 20 xdotool search --name '^端末 テスト$' || { echo "no xterm"; return 1; }
    activate '^端末 テスト$' || return 1
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "ok" || { echo "got: $(cat "$WORK/xterm.txt")"; grep grabs "$WORK/tavrin.log" | tail -2 | iconv -f CP932 -t UTF-8; return 1; }
    screenshot japanese_title
}

# A title only in WM_NAME, as COMPOUND_TEXT (no _NET_WM_NAME): read in its encoding.
test_compound_text_title_without_net_wm_name() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\n記録*=0\r\n[記録*]\r\nX=<2e>x\r\n' 932
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    "$XCLIENT" keylog "記録 ログ" "$WORK/keys.log" &
    PIDS+=($!)
    wait_until 10 xdotool search --name '^記録 ログ$' || { echo "no window"; return 1; }
    local window
    window=$(xdotool search --name '^記録 ログ$' | head -1)
    xprop -id "$window" WM_NAME | grep -q COMPOUND_TEXT || { echo "not COMPOUND_TEXT: $(xprop -id "$window" WM_NAME)"; return 1; }
    ! xprop -id "$window" _NET_WM_NAME | grep -q '=' || { echo "has _NET_WM_NAME"; return 1; }
    activate '^記録 ログ$' || return 1
    "$XCLIENT" keys down:Control_L down:F5 up:F5 up:Control_L
    wait_until 5 grep -q '^char x ' "$WORK/keys.log" || { echo "nothing typed"; grep grabs "$WORK/tavrin.log" | iconv -f CP932 -t UTF-8 -c | tail -2; return 1; }
}

# wait_for_trace N WHAT: until TAVRIN's trace has N lines "tavrin-trace WHAT" (a menu or a box
# grabbed, shown, hidden), the count since it started.
wait_for_trace() {
    wait_until 5 sh -c "[ \$(grep -c 'tavrin-trace $2' '$WORK/tavrin.log') -ge $1 ]" ||
        { echo "no $1 × '$2' in the trace"; return 1; }
}

# The box TAVRIN shows: its window (its title is the caption) and a click at a point of it,
# counted from its bottom-centre.
box_window() { xdotool search --name "^$1\$" | head -1; }
click_in_box() { # click_in_box CAPTION DX DY-FROM-BOTTOM
    local window
    window=$(box_window "$1")
    [ -n "$window" ] || { echo "no box $1"; return 1; }
    local info x y width height
    info=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    xdotool mousemove --sync $((x + width / 2 + $2)) $((y + height - $3)) click 1
}

# MSG shows its text in a box that OK (a click) closes; YESNO asks in one, Y (or Return) goes on,
# N ends the command.
test_msg_and_yesno_boxes() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nAsk=<2e>a<MSG Told you>b<YESNO Go on?>c\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_for_trace 1 'grabbed box' || return 1
    sleep 0.3 # the window manager's frame drawn
    screenshot msg-box-en
    file_is "$WORK/xterm.txt" "a" || { echo "before OK: $(cat "$WORK/xterm.txt")"; return 1; }
    click_in_box TAVRIN 0 24 || return 1
    wait_for_trace 2 'grabbed box' || return 1
    sleep 0.3
    screenshot yesno-box-en
    wait_until 5 file_is "$WORK/xterm.txt" "ab" || { echo "after OK: $(cat "$WORK/xterm.txt")"; return 1; }
    xdotool key y
    wait_until 5 file_is "$WORK/xterm.txt" "abc" || { echo "after Yes: $(cat "$WORK/xterm.txt")"; return 1; }
    # Again, answered No this time: the command ends before "c".
    xdotool key ctrl+F5
    wait_for_trace 3 'grabbed box' || return 1
    xdotool key Return
    wait_for_trace 4 'grabbed box' || return 1
    xdotool key n
    wait_for_trace 2 'hidden box.*Go on' || return 1
    sleep 0.3
    bytes_are "$WORK/xterm.txt" 'abcab' || { echo "after No: $(od -c "$WORK/xterm.txt")"; return 1; }
}

test_msg_and_yesno_boxes_in_japanese() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nAsk=<2e>a<MSG 伝えました>b<YESNO 続けますか?>c\r\n' 932
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_for_trace 1 'grabbed box' || return 1
    sleep 0.3
    screenshot msg-box-ja
    xdotool key Return
    wait_for_trace 2 'grabbed box' || return 1
    sleep 0.3
    screenshot yesno-box-ja
    xdotool key n
    wait_for_trace 2 'hidden box' || return 1
    sleep 0.3
    file_is "$WORK/xterm.txt" "ab" || { echo "got: $(cat "$WORK/xterm.txt")"; return 1; }
}

# A Yes/No box opens with the focus on Yes; Tab, Shift+Tab and the arrows move it between the
# buttons (the box shown anew each time: framed as the default, with the dotted focus), and Return
# presses the focused one. No ends the command before "c"; a box opened again has the focus on
# Yes.
test_yesno_box_focus_by_tab_and_arrows() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nAsk=<2e>a<YESNO Go on?>c\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_for_trace 1 'grabbed box' || return 1
    xdotool key Tab
    wait_for_trace 2 'shown box TAVRIN: Go on' || return 1
    screenshot yesno-box-focus-on-no-en
    xdotool key Return
    wait_for_trace 1 'wm msgbox-answer 7' || return 1
    # Shift+Tab from Yes: on No (two buttons, cycling).
    xdotool key ctrl+F5
    wait_for_trace 2 'grabbed box' || return 1
    xdotool key shift+Tab
    wait_for_trace 4 'shown box TAVRIN: Go on' || return 1
    xdotool key Return
    wait_for_trace 2 'wm msgbox-answer 7' || return 1
    # Left and Down: on No, then back on Yes, which Return presses.
    xdotool key ctrl+F5
    wait_for_trace 3 'grabbed box' || return 1
    xdotool key Left
    wait_for_trace 6 'shown box TAVRIN: Go on' || return 1
    xdotool key Down
    wait_for_trace 7 'shown box TAVRIN: Go on' || return 1
    xdotool key Return
    wait_for_trace 1 'wm msgbox-answer 6' || return 1
    wait_until 5 file_is "$WORK/xterm.txt" "aaac" || { echo "got: $(od -c "$WORK/xterm.txt")"; return 1; }
}

test_yesno_box_focus_by_tab_in_japanese() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nAsk=<2e>a<YESNO 続けますか?>c\r\n' 932
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_for_trace 1 'grabbed box' || return 1
    xdotool key Right
    wait_for_trace 2 'shown box' || return 1
    screenshot yesno-box-focus-on-no-ja
    xdotool key Return
    wait_for_trace 1 'wm msgbox-answer 7' || return 1
    xdotool key ctrl+F5
    wait_for_trace 2 'grabbed box' || return 1
    xdotool key Return
    wait_for_trace 1 'wm msgbox-answer 6' || return 1
    wait_until 5 file_is "$WORK/xterm.txt" "aac" || { echo "got: $(od -c "$WORK/xterm.txt")"; return 1; }
}

# The application hot key (Ctrl+F7) shows the application's menu at the cursor; Down and Return,
# an item's mnemonic, a submenu's entry by the arrows choose; Escape chooses nothing. The chosen item's
# text goes to the application that was active.
POPUP_MENUS=$'[AppsList$$]\r\nRecorder*=0K2g\r\n*gedit=0K2g\r\n[Recorder*]\r\n&Hello=<2e>@hello@\r\n&World=@world@\r\n-1=\r\n&More=<Menu More>\r\n[Recorder*<More>]\r\n&Deep=@deep@\r\n&Other=@other@\r\n[*gedit]\r\n&Greeting=@Dear Sir,@\r\n&Other=@other@\r\n'

test_popup_menu_by_hot_key_in_xterm_and_gedit() {
    write_config "$WORK/t.ini" "$POPUP_MENUS"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool mousemove --sync 200 120
    xdotool key ctrl+F7
    wait_for_trace 1 'grabbed menu' || return 1
    screenshot popup-en
    xdotool key Down Return
    wait_until 5 file_is "$WORK/xterm.txt" "hello" || { echo "Down, Return: $(cat "$WORK/xterm.txt")"; return 1; }
    xdotool key ctrl+F7
    wait_for_trace 2 'grabbed menu' || return 1
    xdotool key w
    wait_until 5 file_is "$WORK/xterm.txt" "helloworld" || { echo "W: $(cat "$WORK/xterm.txt")"; return 1; }
    xdotool key ctrl+F7
    wait_for_trace 3 'grabbed menu' || return 1
    xdotool key Escape
    wait_for_trace 3 'hidden menu' || return 1
    # The submenu by Down and Right, its entry by Down and Return; near the screen's bottom-right
    # corner, where the menu and its submenu stay within the screen.
    xdotool mousemove --sync 1000 700
    xdotool key ctrl+F7
    wait_for_trace 4 'grabbed menu' || return 1
    xdotool key Down Down Down Right
    wait_for_trace 1 'wm menu open' || return 1
    sleep 0.2
    screenshot popup-submenu-en
    xdotool key Down Return
    wait_until 5 file_is "$WORK/xterm.txt" "helloworldother" || { echo "submenu: $(cat "$WORK/xterm.txt")"; return 1; }
    start_gedit "$WORK/notes.txt" || return 1
    xdotool key ctrl+F7
    wait_for_trace 5 'grabbed menu' || return 1
    screenshot popup-gedit-en
    xdotool key Down Return
    wait_for_trace 5 'hidden menu' || return 1
    sleep 0.5
    local saved
    saved=$(saved_gedit_text "$WORK/notes.txt")
    [ "$saved" = "Dear Sir," ] || { echo "gedit saved: $saved"; return 1; }
}

test_popup_menu_in_japanese() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0K2g\r\n[Recorder*]\r\nこんにちは(&H)=<2e>@hello@\r\n世界(&W)=@world@\r\n-1=\r\nその他(&M)=<Menu More>\r\n[Recorder*<More>]\r\n深い(&D)=@deep@\r\n' 932
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool mousemove --sync 200 120
    xdotool key ctrl+F7
    wait_for_trace 1 'grabbed menu' || return 1
    screenshot popup-ja
    xdotool key Down Down Down Right
    wait_for_trace 1 'wm menu open' || return 1
    sleep 0.2
    screenshot popup-submenu-ja
    xdotool key Return
    wait_until 5 file_is "$WORK/xterm.txt" "deep" || { echo "got: $(cat "$WORK/xterm.txt")"; return 1; }
}

# Right clicks: in a window whose application has the switch on (TAVRIN's menu, the click kept
# from the application), on its title bar, on the desktop, twice (the double-click menu), held and
# dragged to an item; in a window whose switch is off the click is the application's.
TRIGGER_MENUS=$'[AppsList$$]\r\nRecorder*=1\r\nPlain*=0\r\n*gedit=1\r\n[System$$]\r\nDesktop=1\r\n(DoubleClick)=0\r\n[Recorder*]\r\n&Hello=@hello@\r\n&World=@world@\r\n[*gedit]\r\n&Greeting=@Dear Sir,@\r\n[(DoubleClick)]\r\n&Twice=@twice@\r\n'

test_right_click_triggers() {
    write_config "$WORK/t.ini" "$TRIGGER_MENUS"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    # In the window: the menu at the cursor, Down and Return type into xterm.
    xdotool mousemove --sync 200 100 click 3
    wait_for_trace 1 'right click at 200,100 kept' || return 1
    wait_for_trace 1 'grabbed menu' || return 1
    screenshot right-click-en
    xdotool key Down Return
    wait_until 5 file_is "$WORK/xterm.txt" "hello" || { echo "client: $(cat "$WORK/xterm.txt")"; return 1; }
    # On the title bar (the frame above the client).
    xdotool mousemove --sync 100 18 click 3
    wait_for_trace 1 'right title click at 100,18 kept' || return 1
    wait_for_trace 2 'grabbed menu' || return 1
    screenshot right-click-title-en
    xdotool key Escape
    wait_for_trace 2 'hidden menu' || return 1
    # Twice: the double-click menu follows (the second press is a double click of the window, or
    # of the menu that the first one opened).
    xdotool mousemove --sync 250 120 click --repeat 2 --delay 80 3
    wait_until 5 grep -q 'shown menu.*Twice' "$WORK/tavrin.log" || { echo "no double-click menu"; return 1; }
    wait_for_trace 3 'grabbed menu' || return 1
    sleep 0.2
    screenshot right-double-click-en
    xdotool key Down Return
    wait_until 5 file_is "$WORK/xterm.txt" "hellotwice" || { echo "double: $(cat "$WORK/xterm.txt")"; return 1; }
    # Held and dragged: released over the second entry, which the held button chooses.
    xdotool mousemove --sync 300 60 mousedown 3
    wait_until 5 sh -c "[ \$(grep -c 'grabbed menu' '$WORK/tavrin.log') -ge 5 ]" || { echo "no menu while held"; return 1; }
    xdotool mousemove --sync 330 98
    screenshot right-drag-en
    # Held past the time that tells a drag from a click (a release sooner leaves the menu open).
    sleep 0.5
    xdotool mouseup 3
    wait_until 5 file_is "$WORK/xterm.txt" "hellotwiceworld" || { echo "drag: $(cat "$WORK/xterm.txt")"; return 1; }
    # On the desktop, away from every window.
    xdotool mousemove --sync 700 600 click 3
    wait_for_trace 1 'right click at 700,600 kept' || return 1
    wait_for_trace 6 'grabbed menu' || return 1
    screenshot right-click-desktop-en
    xdotool key Escape
    wait_for_trace 6 'hidden menu' || return 1
}

test_right_click_in_gedit_and_with_the_switch_off() {
    write_config "$WORK/t.ini" "$TRIGGER_MENUS"
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_gedit "$WORK/notes.txt" || return 1
    local window
    window=$(xdotool search --name "notes.txt.*gedit" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    wait_for_trace 1 'right click.*kept' || return 1
    wait_for_trace 1 'grabbed menu' || return 1
    sleep 0.3
    screenshot right-click-gedit-en
    xdotool key Down Return
    wait_for_trace 1 'hidden menu' || return 1
    sleep 0.5
    local saved
    saved=$(saved_gedit_text "$WORK/notes.txt")
    [ "$saved" = "Dear Sir," ] || { echo "gedit saved: $saved"; return 1; }
    # An application whose switch is off keeps its own right click: xterm's own menu is on
    # Ctrl+right, so a plain one is simply replayed to it.
    start_recording_xterm "Plain" "$WORK/xterm.txt" || return 1
    xdotool mousemove --sync 200 100 click 3
    wait_for_trace 1 'right click at 200,100 replayed' || return 1
    sleep 0.3
    [ "$(grep -c 'grabbed menu' "$WORK/tavrin.log")" -eq 1 ] || { echo "a menu for Plain"; return 1; }
    xdotool key ctrl+Escape >/dev/null 2>&1 || true
}

# TAVRIN's icon at the bottom left: a click opens its system menu (Move, Close and TAVRIN's own
# commands); About opens its dialog; Close ends TAVRIN.
icon_scene() { # icon_scene LANGUAGE-OPTION SUFFIX ABOUT-DIALOG-ID
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n'
    start_tavrin "$1" --ini "$WORK/t.ini" || return 1
    sleep 0.3
    screenshot "icon-$2"
    # The class's picture is drawn: more than the desktop's teal in the icon's 32 by 32 square.
    local colours
    colours=$(convert "$E2E_ARTIFACTS/icon-$2.png" -crop 32x32+24+704 -unique-colors txt: | grep -c '#')
    [ "$colours" -gt 2 ] || { echo "the icon has $colours colours"; return 1; }
    xdotool mousemove --sync 40 720 click 1
    wait_for_trace 1 'grabbed menu' || return 1
    sleep 0.2
    screenshot "icon-menu-$2"
    # The last entry (About) by Up from nothing selected: the dialog opens with the focus, and
    # Escape closes it.
    xdotool key Up Return
    wait_for_trace 1 "focused dialog $3 " || return 1
    sleep 0.2 # the window manager's frame drawn
    screenshot "icon-about-$2"
    xdotool key Escape
    wait_for_trace 1 "wm dialog $3 end" || return 1
    kill -0 "$TAVRIN_PID" || { echo "TAVRIN ended"; return 1; }
    # Move: the icon follows the pointer until the next click.
    xdotool mousemove --sync 40 720 click 1
    wait_for_trace 2 'grabbed menu' || return 1
    xdotool key m
    wait_for_trace 2 'hidden menu' || return 1
    xdotool mousemove --sync 300 300
    sleep 0.2
    xdotool click 1
    sleep 0.2
    screenshot "icon-moved-$2"
    xdotool mousemove --sync 310 320 click 1
    wait_for_trace 3 'grabbed menu' || { echo "the icon did not move"; return 1; }
    xdotool key c
    wait_until 10 sh -c "! kill -0 $TAVRIN_PID" || { echo "Close did not end TAVRIN"; return 1; }
}
test_icon_and_its_system_menu() { icon_scene /E en 1; }
test_icon_and_its_system_menu_in_japanese() { icon_scene /J ja 1001; }

# Scroll mode: the drag, captured with the scroll cursor, turns the wheel over the window under
# it (buttons 4 to 7): xterm's scroll-back and gedit's text move; a right click ends it. The
# arrow-key form presses Up and Down in the window instead.
region_sum() { convert "$1" -crop "$2" -format '%#' info:; } # region_sum PNG GEOMETRY: a hash

test_scroll_mode_in_xterm_and_gedit() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nScroller*=0\r\n*gedit=0\r\n[Scroller*]\r\nS=<2e><SCROLL 9>\r\n[*gedit]\r\nS=<2e><SCROLL 9>\r\nA=<2f><SCROLL2 9>\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    xterm -T Scroller -sb -sl 2000 -geometry 80x10+10+10 -e sh -c 'seq 1 300; exec sleep 1000' &
    PIDS+=($!)
    wait_until 20 xdotool search --name '^Scroller$' || return 1
    activate '^Scroller$' || return 1
    sleep 0.3
    screenshot scroll-xterm-before
    xdotool key ctrl+F5
    wait_for_trace 1 'capture grabbed' || return 1
    xdotool mousemove --sync 200 60 mousedown 1
    for y in 70 80 90 100 110 120; do xdotool mousemove --sync 200 $y; sleep 0.05; done
    xdotool mouseup 1
    wait_for_trace 1 'wheel 4' || return 1
    sleep 0.3
    screenshot scroll-xterm-after
    [ "$(region_sum "$E2E_ARTIFACTS/scroll-xterm-before.png" 480x140+10+30)" != \
      "$(region_sum "$E2E_ARTIFACTS/scroll-xterm-after.png" 480x140+10+30)" ] ||
        { echo "xterm did not scroll"; return 1; }
    # TAVRIN's own wheel turns never came back to it: only its drag's buttons.
    grep -q 'tavrin-trace right' "$WORK/tavrin.log" && { echo "a right click seen"; return 1; }
    xdotool click 3
    wait_for_trace 1 'capture released' || return 1
    # gedit: a long text scrolled by the wheel, then by the arrow keys.
    seq 1 300 >"$WORK/long.txt"
    gedit --new-window "$WORK/long.txt" >>"$WORK/gedit.log" 2>&1 &
    PIDS+=($!)
    wait_until 30 xdotool search --name "long.txt.*gedit" || return 1
    activate "long.txt.*gedit" || return 1
    xdotool key ctrl+End
    sleep 0.5
    screenshot scroll-gedit-before
    xdotool key ctrl+F5
    wait_for_trace 2 'capture grabbed' || return 1
    xdotool mousemove --sync 500 300 mousedown 1
    for y in 320 340 360 380 400 420; do xdotool mousemove --sync 500 $y; sleep 0.05; done
    xdotool mouseup 1
    sleep 0.5
    screenshot scroll-gedit-after
    xdotool click 3
    wait_for_trace 2 'capture released' || return 1
    [ "$(region_sum "$E2E_ARTIFACTS/scroll-gedit-before.png" 800x500+100+100)" != \
      "$(region_sum "$E2E_ARTIFACTS/scroll-gedit-after.png" 800x500+100+100)" ] ||
        { echo "gedit did not scroll"; return 1; }
    # The arrow-key form (Ctrl+F6): a drag upwards, held, sends Up keys through XTEST, and
    # gedit's caret leaves the last line (its view follows it back from where the wheel left it).
    local ups_before keys_mark
    ups_before=$(grep -c 'tavrin-trace key [0-9]* down raw own' "$WORK/tavrin.log")
    keys_mark=$(($(wc -l <"$WORK/tavrin.log") + 1))
    xdotool key ctrl+F6
    wait_for_trace 3 'capture grabbed' || return 1
    xdotool mousemove --sync 500 400 mousedown 1
    for y in 380 360 340 320 300 280; do xdotool mousemove --sync 500 $y; sleep 0.05; done
    wait_for_trace $((ups_before + 3)) 'key [0-9]* down raw own' || { xdotool mouseup 1; return 1; }
    xdotool mouseup 1
    xdotool click 3
    wait_for_trace 3 'capture released' || return 1
    sleep 0.5
    screenshot scroll-gedit-keys
    # Keys only: no wheel turn in this form.
    tail -n +"$keys_mark" "$WORK/tavrin.log" | grep -q 'tavrin-trace wheel' &&
        { echo "a wheel turn in the arrow-key form"; return 1; }
    [ "$(region_sum "$E2E_ARTIFACTS/scroll-gedit-after.png" 800x500+100+100)" != \
      "$(region_sum "$E2E_ARTIFACTS/scroll-gedit-keys.png" 800x500+100+100)" ] ||
        { echo "gedit did not follow the arrow keys"; return 1; }
}

# Windows that vanish while TAVRIN looks at them: X errors, which never end TAVRIN.
test_x_errors_never_end_tavrin() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nGone*=0M100,100,399,299\r\nRecorder*=0\r\n[Recorder*]\r\nHi=<2e>@still here@\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    local i gone=()
    for i in 1 2 3 4 5 6; do
        xterm -T "Gone $i" -e true &
        gone+=($!)
    done
    for i in "${gone[@]}"; do wait_until 10 sh -c "! kill -0 $i"; done
    # Past the placement's two ticks, in which TAVRIN looks at the windows that are gone.
    sleep 0.3
    kill -0 "$TAVRIN_PID" || { echo "TAVRIN ended"; return 1; }
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "still here" || { echo "got: $(cat "$WORK/xterm.txt")"; return 1; }
}

# --- The program browser, Select Window and Help, asked as the dialogs ask them (seam_probe) ------
# A stand-in for a program the native program starts (zenity, xdg-open): records its arguments,
# one a line, in FILE.args, and answers with FILE.answer on standard output and FILE.status.
stand_in() { # stand_in DIRECTORY NAME FILE
    mkdir -p "$1"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.args"\ncat "%s.answer" 2>/dev/null\nexit $(cat "%s.status" 2>/dev/null || echo 0)\n' \
        "$3" "$3" "$3" >"$1/$2"
    chmod +x "$1/$2"
}

# The real zenity: the browser's title, its start (TAVRIN's configuration directory, the Windows
# directory of the native program), its filter; /usr/bin/xterm typed as the item's EXEC, which
# then starts xterm. In Japanese: the Japanese title; Escape chooses nothing.
test_program_browser_chooses_xterm_and_the_item_starts_it() {
    mkdir -p "$XDG_CONFIG_HOME/tavrin"
    "$PROBE" browse >"$WORK/browse.out" 2>"$WORK/browse.err" &
    PIDS+=($!)
    wait_until 30 xdotool search --name '^Select Executable File$' || { echo "no chooser"; return 1; }
    activate '^Select Executable File$' || return 1
    sleep 0.5 # the chooser draws its folder after it is mapped
    screenshot browser_en
    # A "/" opens GTK's location entry with it; Return may first close the entry's completion.
    xdotool type --delay 50 /usr/bin/xterm
    local tries
    for tries in 1 2 3; do
        xdotool key Return
        wait_until 2 test -s "$WORK/browse.out" && break
    done
    test -s "$WORK/browse.out" || { echo "no answer"; screenshot browser_stuck; return 1; }
    [ "$(cat "$WORK/browse.out")" = "<Exec /usr/bin/xterm>" ] || { echo "typed: $(cat "$WORK/browse.out")"; return 1; }

    "$PROBE" /J browse >"$WORK/browse-ja.out" 2>/dev/null &
    PIDS+=($!)
    wait_until 30 xdotool search --name '^実行ファイル選択$' || { echo "no Japanese chooser"; return 1; }
    activate '^実行ファイル選択$' || return 1
    sleep 0.5
    screenshot browser_ja
    xdotool key Escape
    wait_until 10 test -s "$WORK/browse-ja.out" || { echo "no answer to Escape"; return 1; }
    [ "$(cat "$WORK/browse-ja.out")" = nothing ] || { echo "Escape typed: $(cat "$WORK/browse-ja.out")"; return 1; }

    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nRun=<2e>'"$(cat "$WORK/browse.out")"$'\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_until 20 xdotool search --name '^xterm$' || { echo "the item started no xterm"; return 1; }
}

# A program under a folder with a blank: typed so that EXEC splits it into that path, and the
# item starts it. A name no command can hold (">") and no chooser at all: told, nothing typed.
test_program_with_a_blank_in_its_path_is_started() {
    local program="$WORK/My Apps/say \"hi\""
    mkdir -p "$WORK/My Apps"
    printf '#!/bin/sh\necho "started in $(pwd)" > "%s/started.txt"\n' "$WORK" >"$program"
    chmod +x "$program"
    stand_in "$WORK/bin" zenity "$WORK/zenity"
    printf '%s\n' "$program" >"$WORK/zenity.answer"
    PATH="$WORK/bin:$PATH" "$PROBE" browse >"$WORK/browse.out" 2>&1 || return 1
    grep -qx -- "--title=Select Executable File" "$WORK/zenity.args" || { echo "asked: $(cat "$WORK/zenity.args")"; return 1; }
    grep -qx -- "--file-filter=Program | \*" "$WORK/zenity.args" || { echo "asked: $(cat "$WORK/zenity.args")"; return 1; }
    local typed
    typed=$(cat "$WORK/browse.out")
    [ "$typed" = "<Exec /usr/bin/env \"$WORK/My Apps/say \\\"hi\\\"\">" ] || { echo "typed: $typed"; return 1; }

    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nRun=<2e>'"$typed"$'\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_until 10 test -s "$WORK/started.txt" || { echo "EXEC did not start it"; tail -5 "$WORK/tavrin.log"; return 1; }

    mkdir -p "$WORK/a>b"
    cp "$program" "$WORK/a>b/run"
    printf '%s\n' "$WORK/a>b/run" >"$WORK/zenity.answer"
    PATH="$WORK/bin:$PATH" "$PROBE" browse >"$WORK/refused.out" 2>&1
    grep -q "cannot be written in a command that starts it" "$WORK/refused.out" || { echo "not told: $(cat "$WORK/refused.out")"; return 1; }
    [ "$(tail -1 "$WORK/refused.out")" = nothing ] || { echo "typed: $(cat "$WORK/refused.out")"; return 1; }

    : >"$WORK/zenity.answer" # Cancel
    echo 1 >"$WORK/zenity.status"
    PATH="$WORK/bin:$PATH" "$PROBE" browse >"$WORK/cancel.out" 2>&1
    [ "$(cat "$WORK/cancel.out")" = nothing ] || { echo "Cancel typed: $(cat "$WORK/cancel.out")"; return 1; }

    mkdir -p "$WORK/nothing-installed"
    PATH="$WORK/nothing-installed" "$PROBE" /J browse >"$WORK/none.out" 2>&1
    iconv -f UTF-8 -t UTF-8 "$WORK/none.out" >/dev/null || return 1
    grep -q "zenity、yad、kdialog" "$WORK/none.out" || { echo "not told: $(cat "$WORK/none.out")"; return 1; }
}

# Select Window's rows: the desktop's titled windows, shown or iconic, not a withdrawn one; each
# with ACTIVE's pattern and the program from _NET_WM_PID. The typed ACTIVE brings gedit forward,
# and starts it once it is gone.
test_select_window_lists_the_desktops_windows_and_types_active() {
    start_gedit "$WORK/notes.txt" || return 1
    xterm -T "Iconic term" -e sleep 60 &
    PIDS+=($!)
    xterm -T "Withdrawn term" -e sleep 60 &
    PIDS+=($!)
    wait_until 20 xdotool search --name '^Iconic term$' || return 1
    wait_until 20 xdotool search --name '^Withdrawn term$' || return 1
    xdotool windowminimize "$(xdotool search --name '^Iconic term$')"
    xdotool windowunmap "$(xdotool search --name '^Withdrawn term$')"
    wait_until 5 sh -c "xprop -id $(xdotool search --name '^Iconic term$') WM_STATE | grep -q Iconic"
    wait_until 5 sh -c "xprop -id $(xdotool search --name '^Withdrawn term$') WM_STATE | grep -qv Normal"
    "$PROBE" windows >"$WORK/windows.txt" 2>&1 || return 1
    cat "$WORK/windows.txt"
    grep -qx $'Iconic term\t"Iconic term" /usr/bin/xterm' "$WORK/windows.txt" || { echo "no iconic row"; return 1; }
    grep -q '^Withdrawn term' "$WORK/windows.txt" && { echo "a withdrawn window listed"; return 1; }
    local row choice
    row=$(grep 'notes.txt.*gedit' "$WORK/windows.txt") || { echo "no gedit row"; return 1; }
    choice=${row#*$'\t'}
    [[ $choice == '"notes.txt'*'*" /usr/bin/gedit' ]] || { echo "choice: $choice"; return 1; }

    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nGo=<2e><Active '"${choice//\"/@}"$'>\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    xdotool key ctrl+F5
    wait_until 10 sh -c 'xdotool getwindowname "$(xdotool getactivewindow)" | grep -q gedit' ||
        { echo "active: $(active_title)"; return 1; }
    kill "$GEDIT_PID"
    wait_until 20 sh -c "! xdotool search --name 'notes.txt.*gedit'"
    activate '^Recorder$' || return 1
    xdotool key ctrl+F5
    wait_until 30 xdotool search --name 'gedit' || { echo "ACTIVE started no gedit"; return 1; }
    PIDS+=($(xdotool getwindowpid "$(xdotool search --name 'gedit' | head -1)"))
}

# Help: the dialog's page handed to xdg-open; xdg-open without a browser (it ends with 3) and no
# xdg-open at all: TAVRIN's message names the page. Japanese: the Japanese pages.
test_help_opens_the_dialogs_page_with_xdg_open() {
    local help=$E2E_ROOT/docs/help out
    stand_in "$WORK/bin" xdg-open "$WORK/open"
    out=$(PATH="$WORK/bin:$PATH" "$PROBE" help 4 2>&1)
    [ "$out" = "page $help/items.html" ] || { echo "help 4: $out"; return 1; }
    [ "$(cat "$WORK/open.args")" = "$help/items.html" ] || { echo "opened: $(cat "$WORK/open.args")"; return 1; }
    out=$(PATH="$WORK/bin:$PATH" "$PROBE" help 0 2>&1)
    [ "$out" = "page $help/index.html" ] || { echo "index: $out"; return 1; }
    out=$(PATH="$WORK/bin:$PATH" "$PROBE" /J help 6 2>&1)
    [ "$out" = "page $help/ja/preferences.html" ] || { echo "Japanese help 6: $out"; return 1; }
    [ "$(cat "$WORK/open.args")" = "$help/ja/preferences.html" ] || { echo "opened: $(cat "$WORK/open.args")"; return 1; }

    echo 3 >"$WORK/open.status"
    out=$(PATH="$WORK/bin:$PATH" "$PROBE" help 2 2>&1)
    [ "$out" = "TAVRIN: No browser could be started to show the help. Open $help/applications.html in a browser.
page $help/applications.html" ] || { echo "no browser: $out"; return 1; }
    mkdir -p "$WORK/nothing-installed"
    out=$(PATH="$WORK/nothing-installed" "$PROBE" /J help 3 2>&1)
    [ "$out" = "TAVRIN: ヘルプを表示するブラウザーを起動できませんでした。$help/ja/menus.html をブラウザーで開いてください。
page $help/ja/menus.html" ] || { echo "no xdg-open: $out"; return 1; }
}

# The edit boxes' clipboard and selection are X's CLIPBOARD and PRIMARY, asked of the backend as
# an edit box asks them (seam_probe): what a box puts there, other programs paste; what they put
# there, a box pastes in its code page; a command's pasted text gives the box's text back.
probe_serving() { # probe_serving OUTPUT ARGS...: the probe owns a selection and serves it
    "$PROBE" "${@:2}" >"$1" 2>&1 &
    PIDS+=($!)
    wait_until 5 grep -q '^owned$' "$1" || { echo "the probe owns nothing: $(cat "$1")"; return 1; }
}

test_clipboard_edit_box_text_reaches_other_programs() {
    local out
    probe_serving "$WORK/p1" put-clipboard "hello world" || return 1
    out=$(xclip -o -selection clipboard)
    [ "$out" = "hello world" ] || { echo "CLIPBOARD: $out"; return 1; }
    out=$(xclip -o -selection clipboard -t TARGETS | tr '\n' ' ')
    [ "$out" = "TARGETS UTF8_STRING TEXT STRING COMPOUND_TEXT MULTIPLE " ] || { echo "targets: $out"; return 1; }
    # Japanese from code page 932; STRING is Latin-1: "?" for each character it lacks.
    probe_serving "$WORK/p2" /J put-clipboard "日本語のテキスト" || return 1
    out=$(xclip -o -selection clipboard)
    [ "$out" = "日本語のテキスト" ] || { echo "Japanese: $out"; return 1; }
    out=$(xclip -o -selection clipboard -t STRING)
    [ "$out" = "????????" ] || { echo "Japanese as STRING: $out"; return 1; }
    probe_serving "$WORK/p3" put-clipboard "$(printf 'caf\303\251 one\r\ntwo')" || return 1
    xclip -o -selection clipboard -t STRING >"$WORK/string.out"
    bytes_are "$WORK/string.out" 'caf\351 one\ntwo' || { echo "STRING: $(od -c "$WORK/string.out")"; return 1; }
    # What the user selects is PRIMARY.
    probe_serving "$WORK/p4" put-selection "selected text" || return 1
    out=$(xclip -o -selection primary)
    [ "$out" = "selected text" ] || { echo "PRIMARY: $out"; return 1; }
    # gedit pastes the box's text with Ctrl+V.
    probe_serving "$WORK/p5" /J put-clipboard "貼り付け" || return 1
    start_gedit "$WORK/notes.txt" || return 1
    xdotool key ctrl+v
    sleep 0.3
    local saved
    saved=$(saved_gedit_text "$WORK/notes.txt")
    [ "$saved" = "貼り付け" ] || { echo "gedit pasted: $saved"; return 1; }
}

test_clipboard_other_programs_text_reaches_edit_boxes() {
    local out
    out=$("$PROBE" clipboard)
    [ "$out" = $'bytes \ntext ' ] || { echo "nobody's clipboard: $out"; return 1; }
    printf '日本語\nline ✓' | xclip -i -selection clipboard
    out=$("$PROBE" /J clipboard)
    [ "$(head -1 <<<"$out")" = "bytes 93fa967b8cea0d0a6c696e65203f" ] || { echo "Japanese: $out"; return 1; }
    out=$("$PROBE" clipboard)
    [ "$(head -1 <<<"$out")" = "bytes 3f3f3f0d0a6c696e65203f" ] || { echo "in code page 1252: $out"; return 1; }
    # An owner that offers STRING alone: Latin-1.
    printf 'caf\351' | xclip -i -selection clipboard -t STRING
    out=$("$PROBE" clipboard)
    [ "$(head -1 <<<"$out")" = "bytes 636166e9" ] || { echo "STRING: $out"; return 1; }
    printf 'primary' | xclip -i -selection primary
    out=$("$PROBE" selection)
    [ "$(head -1 <<<"$out")" = "bytes 7072696d617279" ] || { echo "PRIMARY: $out"; return 1; }
    # gedit's Ctrl+C.
    start_gedit "$WORK/notes.txt" || return 1
    xdotool type --delay 20 "from gedit"
    xdotool key ctrl+a ctrl+c
    wait_until 5 sh -c "[ \"\$('$PROBE' clipboard | tail -1)\" = 'text from gedit' ]" ||
        { echo "gedit's: $("$PROBE" clipboard)"; return 1; }
}

test_clipboard_kept_when_a_command_pastes_its_text() {
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    probe_serving "$WORK/p1" /J paste-keeps "box text" "日本語" || return 1
    wait_until 5 file_is "$WORK/xterm.txt" "日本語" || { echo "xterm got: $(cat "$WORK/xterm.txt")"; return 1; }
    [ "$(head -1 "$WORK/p1")" = "bytes 626f782074657874" ] || { echo "the box's clipboard: $(cat "$WORK/p1")"; return 1; }
    local out
    out=$(xclip -o -selection clipboard)
    [ "$out" = "box text" ] || { echo "CLIPBOARD after the paste: $out"; return 1; }
}

# ./run.sh on an X11 display builds and starts the native program.
test_run_sh_starts_the_native_program() {
    "$E2E_ROOT/run.sh" /E >"$WORK/run.log" 2>&1 &
    local pid=$!
    PIDS+=($pid)
    wait_until 60 xdotool search --name '^TAVRIN resident$' || { echo "nothing started"; cat "$WORK/run.log"; return 1; }
    [ "$(readlink "/proc/$pid/exe")" = "$TAVRIN" ] || { echo "running: $(readlink "/proc/$pid/exe")"; return 1; }
    grep -q "tavrin/tavrin.ini" "$WORK/run.log" || { cat "$WORK/run.log"; return 1; }
}

# --- TAVRIN's dialogs: the user's input -----------------------------------------------------------
# trace_count WHAT: how many lines "tavrin-trace WHAT..." TAVRIN has written so far.
trace_count() { grep -c "tavrin-trace $1" "$WORK/tavrin.log"; }
# wait_for_more COUNT WHAT: until there are more than COUNT such lines.
wait_for_more() {
    wait_until 5 sh -c "[ \$(grep -c 'tavrin-trace $2' '$WORK/tavrin.log') -gt $1 ]" ||
        { echo "no new '$2' in the trace"; return 1; }
}
# dialog_dump: TAVRIN's description of its open dialogs (SIGUSR1 while tracing), bottom one first:
#   tavrin-trace dialogs dialog ID "CAPTION" client X,Y [disabled]
#   tavrin-trace dialogs control ID CLASS at LEFT,TOP,RIGHT,BOTTOM [focus] ... text "TEXT"
# (screen coordinates, UTF-8 texts).
dialog_dump() {
    local before
    before=$(trace_count 'dialogs end')
    kill -USR1 "$TAVRIN_PID"
    wait_for_more "$before" 'dialogs end' >/dev/null || return 1
    awk '/tavrin-trace dialogs begin/ {block = ""} /tavrin-trace dialogs/ {block = block $0 "\n"}
         END {printf "%s", block}' "$WORK/tavrin.log"
}
control_line() { dialog_dump | grep "tavrin-trace dialogs control $1 " | tail -1; } # the top dialog's
control_text() { control_line "$1" | sed -n 's/.* text "\(.*\)"$/\1/p'; }
control_text_is() { [ "$(control_text "$1")" = "$2" ]; } # control_text_is ID TEXT
control_has() { control_line "$1" | grep -q -- "$2"; }    # control_has ID PATTERN
# caret_blinks ID: the control's picture changes by itself (the focused edit box's caret), within
# two seconds.
caret_blinks() {
    local l t r b first now deadline=$((SECONDS + 2 * ${E2E_TIME_SCALE:-3}))
    IFS=, read -r l t r b <<<"$(control_line "$1" | sed -n 's/.* at \([-0-9,]*\) .*/\1/p')"
    [ -n "$b" ] || return 1
    local geometry=$((r - l))x$((b - t))+$l+$t
    first=$(import -window root -crop "$geometry" -format '%#' info: 2>/dev/null)
    while [ $SECONDS -lt $deadline ]; do
        now=$(import -window root -crop "$geometry" -format '%#' info: 2>/dev/null)
        [ -n "$now" ] && [ "$now" != "$first" ] && return 0
        sleep 0.1
    done
    return 1
}
click_control() { # click_control ID [BUTTON]: a click in the middle of the top dialog's control
    local l t r b
    IFS=, read -r l t r b <<<"$(control_line "$1" | sed -n 's/.* at \([-0-9,]*\) .*/\1/p')"
    [ -n "$b" ] || { echo "no control $1"; return 1; }
    xdotool mousemove --sync $(((l + r) / 2)) $(((t + b) / 2)) click "${2:-1}"
}
open_about() { # the icon's system menu, its last entry: the About dialog, focused
    local menus focused
    menus=$(trace_count 'grabbed menu')
    focused=$(trace_count 'focused dialog 1 ')
    xdotool mousemove --sync 40 720 click 1
    wait_for_more "$menus" 'grabbed menu' || return 1
    xdotool key Up Return
    wait_for_more "$focused" 'focused dialog 1 ' || return 1
}

# The About dialog takes the focus when it opens, and a click on OK, Escape and the window
# manager's close button each close it. While it has the focus the item hot key types nothing;
# the user may click the terminal meanwhile (the dialog is not system-modal), where the hot key
# types again, and click the dialog to go back to it.
test_dialog_input_about_keys_clicks_and_focus() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\n[Recorder*]\r\nHi=<2e>hi\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    open_about || return 1
    [ "$(active_title)" = "About TAVRIN" ] || { echo "active: $(active_title)"; return 1; }
    screenshot dialog-input-about
    local seen
    seen=$(trace_count 'key [0-9]* up core')
    xdotool key ctrl+F5
    # Both releases reached the dialog, past the hook.
    wait_for_more $((seen + 1)) 'key [0-9]* up core' || return 1
    file_is "$WORK/xterm.txt" "" || { echo "a hot key in the dialog typed: $(cat "$WORK/xterm.txt")"; return 1; }
    # Moved by the window manager: the model follows, the click lands on OK where it is now.
    local placed
    placed=$(trace_count 'placed dialog 1 ')
    xdotool windowmove "$(xdotool search --name '^About TAVRIN$' | head -1)" 100 120
    wait_for_more "$placed" 'placed dialog 1 ' || return 1
    grep 'placed dialog 1 ' "$WORK/tavrin.log" | tail -1 | grep -q 'client 100,120' ||
        { echo "placed: $(grep 'placed dialog 1 ' "$WORK/tavrin.log" | tail -1)"; return 1; }
    click_control 1 || return 1
    wait_for_trace 1 'wm dialog 1 end' || return 1
    activate Recorder || return 1
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "hi" || { echo "after OK: $(cat "$WORK/xterm.txt")"; return 1; }
    # Escape; a click on the icon meanwhile (the dialog's owner) opens no menu, then or after.
    open_about || return 1
    local menus
    menus=$(trace_count 'grabbed menu')
    xdotool mousemove --sync 40 720 click 1
    xdotool mousemove --sync 512 300
    activate '^About TAVRIN$' || return 1
    xdotool key Escape
    wait_for_trace 2 'wm dialog 1 end' || return 1
    dialog_dump >/dev/null || return 1 # a turn of TAVRIN's wait after the dialog
    [ "$(trace_count 'grabbed menu')" = "$menus" ] || { echo "the icon's menu opened"; return 1; }
    # The window manager's close button (its close request, as the button sends it).
    open_about || return 1
    wmctrl -c "About TAVRIN"
    wait_for_trace 1 'close asked dialog 1' || return 1
    wait_for_trace 3 'wm dialog 1 end' || return 1
    # Away to the terminal and back, the dialog open all the while; Alt, pressed in the dialog and
    # let go in the terminal, is not held in the dialog after.
    open_about || return 1
    local unfocused
    unfocused=$(trace_count 'unfocused dialog 1')
    xdotool keydown alt
    activate Recorder || return 1
    wait_for_more "$unfocused" 'unfocused dialog 1' || return 1
    xdotool keyup alt
    xdotool key ctrl+F5
    wait_until 5 file_is "$WORK/xterm.txt" "hihi" || { echo "beside the dialog: $(cat "$WORK/xterm.txt")"; return 1; }
    local focused
    focused=$(trace_count 'focused dialog 1 ')
    click_control -1 || return 1 # its text
    wait_for_more "$focused" 'focused dialog 1 ' || return 1
    xdotool key Return
    wait_for_trace 4 'wm dialog 1 end' || return 1
    kill -0 "$TAVRIN_PID" || { echo "TAVRIN ended"; return 1; }
}

# An edit box of a dialog (Define Current Application's name) and the X selections, as a user
# meets them: Shift+End selects (PRIMARY), Ctrl+C copies (CLIPBOARD) for other programs; Ctrl+V
# pastes what another program copied, a middle click what it selected.
selection_is() { [ "$(xclip -o -selection "$1" 2>/dev/null)" = "$2" ]; }
test_clipboard_in_a_dialogs_edit_box() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    local menus
    menus=$(trace_count 'grabbed menu')
    xdotool mousemove --sync 40 720 click 1
    wait_for_more "$menus" 'grabbed menu' || return 1
    xdotool key Up Up Up Up Return # Define Current Application, for the terminal
    wait_for_trace 1 'focused dialog 4 ' || return 1
    local name="Terminal one"
    xdotool key End shift+Home BackSpace
    xdotool type --delay 30 "$name"
    wait_until 5 sh -c "[ \"\$(grep 'dialogs control 101 ' '$WORK/tavrin.log' | tail -1 | sed -n 's/.* text \"\\(.*\\)\"\$/\\1/p')\" = '$name' ] || { kill -USR1 $TAVRIN_PID; false; }" ||
        { echo "typed: $(control_text 101)"; return 1; }
    xdotool key Home shift+End
    wait_until 5 selection_is primary "$name" || { echo "PRIMARY: $(xclip -o 2>&1)"; return 1; }
    xdotool key ctrl+c
    wait_until 5 selection_is clipboard "$name" || { echo "CLIPBOARD: $(xclip -o -selection clipboard 2>&1)"; return 1; }
    printf ' pasted' | xclip -i -selection clipboard
    xdotool key End ctrl+v
    wait_until 5 sh -c "[ \"\$(grep 'dialogs control 101 ' '$WORK/tavrin.log' | tail -1 | sed -n 's/.* text \"\\(.*\\)\"\$/\\1/p')\" = '$name pasted' ] || { kill -USR1 $TAVRIN_PID; false; }" ||
        { echo "after Ctrl+V: $(control_text 101)"; return 1; }
    printf 'MID' | xclip -i -selection primary
    click_control 101 2 || return 1
    wait_until 5 sh -c "grep 'dialogs control 101 ' '$WORK/tavrin.log' | tail -1 | grep -q MID || { kill -USR1 $TAVRIN_PID; false; }" ||
        { echo "after the middle click: $(control_text 101)"; return 1; }
    screenshot clipboard-dialog-edit
    xdotool key Escape
    wait_for_trace 1 'wm dialog 4 end' || return 1
}

# TAVRIN ends while it owns CLIPBOARD (an edit box's Ctrl+C): the text goes to the desktop's
# clipboard manager, which serves it from then on; without one, or with one that never answers,
# TAVRIN ends all the same.
clipboard_end_scene() { # clipboard_end_scene MANAGER(none|answering|multiple|silent) END(close|TERM|INT) TRACE
    write_config "$WORK/t.ini" $'[AppsList$$]\r\n'
    start_tavrin /E --ini "$WORK/t.ini" || return 1
    start_recording_xterm "Recorder" "$WORK/xterm.txt" || return 1
    if [ "$1" != none ]; then
        "$XCLIENT" clipboard-manager ${1#answering} >"$WORK/manager.txt" 2>&1 &
        PIDS+=($!)
        wait_until 5 grep -q '^managing$' "$WORK/manager.txt" || { echo "no manager: $(cat "$WORK/manager.txt")"; return 1; }
    fi
    xdotool mousemove --sync 40 720 click 1
    wait_for_trace 1 'grabbed menu' || return 1
    xdotool key Up Up Up Up Return # Define Current Application: its name
    wait_for_trace 1 'focused dialog 4 ' || return 1
    local text="Kept text"
    xdotool key End shift+Home BackSpace
    xdotool type --delay 30 "$text"
    wait_until 5 control_text_is 101 "$text" || { echo "typed: $(control_text 101)"; return 1; }
    xdotool key Home shift+End ctrl+c
    wait_until 5 selection_is clipboard "$text" || { echo "CLIPBOARD: $(xclip -o -selection clipboard 2>&1)"; return 1; }
    xdotool key Escape
    wait_for_trace 1 'wm dialog 4 end' || return 1
    if [ "$2" = close ]; then
        xdotool mousemove --sync 40 720 click 1
        wait_for_trace 2 'grabbed menu' || return 1
        xdotool key c
    else
        kill -"$2" "$TAVRIN_PID"
    fi
    wait_until 5 sh -c "! kill -0 $TAVRIN_PID" || { echo "TAVRIN did not end"; return 1; }
    if [ "$1" = answering ] || [ "$1" = multiple ]; then
        wait_until 5 selection_is clipboard "$text" ||
            { echo "CLIPBOARD after the end: $(xclip -o -selection clipboard 2>&1)"; return 1; }
        grep -qx "saved $text" "$WORK/manager.txt" || { echo "the manager: $(cat "$WORK/manager.txt")"; return 1; }
    fi
    [ "$1" != silent ] || grep -qx asked "$WORK/manager.txt" || { echo "the manager was not asked"; return 1; }
    grep -q "tavrin-trace selection CLIPBOARD $3" "$WORK/tavrin.log" ||
        { echo "at the end: $(grep 'tavrin-trace selection' "$WORK/tavrin.log" | tail -3)"; return 1; }
}
test_clipboard_handed_to_the_clipboard_manager_at_the_end() {
    clipboard_end_scene answering close 'handed to the clipboard manager'
}
# As the desktops' managers ask it: every form of the text at once (MULTIPLE).
test_clipboard_handed_to_a_clipboard_manager_that_asks_multiple() {
    clipboard_end_scene multiple TERM 'handed to the clipboard manager'
}
test_clipboard_without_a_clipboard_manager_at_the_end() {
    clipboard_end_scene none TERM 'no clipboard manager'
}
test_clipboard_manager_that_never_answers_at_the_end() {
    clipboard_end_scene silent INT 'no answer from the clipboard manager'
}

# In Japanese: Define Menu's dialog takes the arrows in its list; a question (a box) opened above it
# takes the keys and gives the focus back to it; a dialog opened above it takes typed text, the
# Japanese characters through the input method's lookup (xdotool binds each to a spare key) and
# committed in code page 932, with the caret keys and Backspace between them.
test_dialog_input_typing_and_a_box_in_japanese() {
    write_config "$WORK/t.ini" $'[AppsList$$]\r\nRecorder*=0\r\nZeta*=0\r\n' 932
    start_tavrin /J --ini "$WORK/t.ini" || return 1
    xdotool mousemove --sync 40 720 click 1
    wait_for_trace 1 'grabbed menu' || return 1
    xdotool key s
    wait_for_trace 1 'focused dialog 1002' || return 1
    xdotool key alt+p End # the list, its last row
    wait_until 5 control_has 103 'selection 2' || { echo "the list: $(control_line 103)"; return 1; }
    click_control 102 || return 1 # 削除: the question
    wait_for_trace 1 'grabbed box' || return 1
    screenshot dialog-input-box-over-dialog-ja
    # Its close button gives no answer (a question of Yes and No has none for it), as on Windows.
    wmctrl -F -c TAVRIN
    wait_for_trace 1 'close asked box answer 0' || return 1
    xdotool key n
    wait_for_trace 1 'hidden box' || return 1
    ! grep -q 'unfocused dialog 1002' "$WORK/tavrin.log" || { echo "the box took the dialog's activation"; return 1; }
    xdotool key alt+p Home # the dialog has the keyboard again
    wait_until 5 control_has 103 'selection 0' || { echo "the list after the box: $(control_line 103)"; return 1; }
    click_control 104 || return 1 # 新規: the application's name
    wait_for_trace 1 'focused dialog 1004' || return 1
    # A character without a key is bound to a spare keycode for its press: typed slowly enough
    # that the binding still holds when TAVRIN looks the key up (as every X client must).
    xdotool type --delay 60 'Ab日本語'
    xdotool key Left Left BackSpace
    wait_until 5 control_text_is 101 'Ab本語' || { echo "the name: $(control_text 101)"; return 1; }
    screenshot dialog-input-typed-ja
    caret_blinks 101 || { echo "the caret does not blink"; return 1; }
    grep -q 'tavrin-trace typed "本" vk 0x00' "$WORK/tavrin.log" || { echo "本 not committed by the lookup"; return 1; }
    xdotool key Escape
    wait_for_trace 1 'wm dialog 1004 end' || return 1
    wait_for_trace 2 'focused dialog 1002' || return 1
    xdotool key Escape
    wait_for_trace 1 'wm dialog 1002 end' || return 1
}

# --- The configuration dialogs ---------------------------------------------------------------------
. "$E2E_ROOT/e2e/x11_dialog_tests.sh"

# --- Runner ---------------------------------------------------------------------------------------
ALL_TESTS=$(declare -F | awk '{print $3}' | grep '^test_' | sed 's/^test_//')

run_one() {
    local name=$1
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-x11-e2e.XXXXXX")
    export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
    mkdir -p "$HOME"
    (
        trap end_scene EXIT
        start_desktop || { echo "no desktop"; exit 1; }
        "test_$name"
    ) >"$E2E_ARTIFACTS/$name.log" 2>&1
    local status=$?
    cp "$WORK/tavrin.log" "$E2E_ARTIFACTS/$name.tavrin.log" 2>/dev/null
    rm -rf "$WORK"
    return $status
}

main() {
    ensure_tools || exit 1
    build || exit 1
    mkdir -p "$E2E_ARTIFACTS"
    local tests=("$@") passed=0 failed=0
    [ ${#tests[@]} -eq 0 ] && read -r -a tests <<<"$(echo $ALL_TESTS)"
    for name in "${tests[@]}"; do
        if ! declare -F "test_$name" >/dev/null; then
            echo "unknown test $name"
            failed=$((failed + 1))
            continue
        fi
        if run_one "$name"; then
            echo "PASS $name"
            passed=$((passed + 1))
        else
            echo "FAIL $name (build/e2e-artifacts/x11/$name.log)"
            sed 's/^/    /' "$E2E_ARTIFACTS/$name.log" | grep -v 'tavrin-trace' | tail -8
            failed=$((failed + 1))
        fi
    done
    echo "$passed passed, $failed failed"
    [ $failed -eq 0 ]
}

main "$@"
