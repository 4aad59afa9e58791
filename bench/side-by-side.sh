#!/usr/bin/env bash
# TAVRIN side by side with what users would pick instead, in one run on one Xvfb, against the
# same target, Wine's Notepad:
#   - TAVRIN.EXE under Wine: an item hot key (Ctrl+F7) typing a text; the pop-up hot key (Ctrl+F1)
#     and a choice from it;
#   - sxhkd with xdotool (Debian packages): a hot key (Ctrl+F8) running xdotool type, after the
#     10 ms pause it needs (without it, the typing is lost to its own key grab);
#   - AutoKey (Debian package autokey-gtk), headless on the same Xvfb: a phrase on a hot key
#     (F9, without a modifier: see main), sent as keys.
# The tools take turns (ABC ABC ...), ROUNDS times (default 20). For each: hot key to the first
# character in Notepad, hot key to the whole text as wall time and as the tool's CPU time (240
# characters, as a TAVRIN item's definition of at most 254 bytes holds them with its hot-key
# prefix and quotes; and 1,000 for the other two, on a second hot key); the same hot key
# held HOLD_MS (default 24) before its release (TAVRIN only: the others type into the held
# modifier); for TAVRIN also hot key to the pop-up on screen, and a chosen item to its first
# character. Medians with the 10th and 90th percentiles go to
# build/bench/side-by-side.md, every trial to build/bench/side-by-side.json; bench/plot.py draws
# them.
#
#   bench/side-by-side.sh            ROUNDS=5 bench/side-by-side.sh    PIXELS=0 bench/side-by-side.sh
set -u
. "$(dirname "$0")/wine-scene.sh"

ROUNDS=${ROUNDS:-20}
TOOLS=${TOOLS:-all} # TOOLS=TAVRIN: TAVRIN alone
BENCH_OBSERVER=$BENCH_ROOT/build/windows/bench/OBSERVER.EXE
HOLD_MS=${HOLD_MS:-24}
PIXELS=${PIXELS:-1} # PIXELS=0: xchord does not watch the screen (no "drawn" figures)
PYTHON=/usr/bin/python3 # the system's, with python3-xlib

# A text of letters and blanks, LENGTH characters long.
text_of() { # text_of LENGTH
    local words="tavrin types this text into the notepad of wine " text=""
    while [ ${#text} -lt "$1" ]; do text+=$words; done
    printf '%s' "${text:0:$1}"
}

ensure_tools() {
    local missing=()
    command -v sxhkd >/dev/null || missing+=(sxhkd)
    command -v autokey-gtk >/dev/null || missing+=(autokey-gtk)
    command -v dbus-run-session >/dev/null || missing+=(dbus)
    command -v cc >/dev/null || missing+=(gcc)
    [ -f /usr/include/X11/extensions/XTest.h ] || missing+=(libxtst-dev)
    [ -f /usr/include/X11/Xlib.h ] || missing+=(libx11-dev)
    "$PYTHON" -c 'import Xlib' 2>/dev/null || missing+=(python3-xlib)
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q \
        "${missing[@]}" >&2
}

start_sxhkd() {
    local dir="$SCENE_WORK/sxhkd"
    mkdir -p "$dir"
    cc -O2 -o "$dir/cpu-of" "$BENCH_ROOT/bench/cpu-of.c" || return 1
    SXHKD_CPU_LOG="$dir/cpu.log"
    cat >"$dir/sxhkdrc" <<EOF
ctrl + F8
    sleep 0.01; $dir/cpu-of $SXHKD_CPU_LOG xdotool type --delay 0 --file $SCENE_WORK/text240
ctrl + shift + F8
    sleep 0.01; $dir/cpu-of $SXHKD_CPU_LOG xdotool type --delay 0 --file $SCENE_WORK/text1000
EOF
    sxhkd -c "$dir/sxhkdrc" >"$dir/log" 2>&1 &
    SXHKD_PID=$!
    sleep 1
    running "$SXHKD_PID"
}

# One phrase of AutoKey, as its folder of phrases holds it.
autokey_phrase() { # autokey_phrase DIR NAME TEXTFILE KEY
    cp "$3" "$1/$2.txt"
    cat >"$1/.$2.json" <<EOF
{"type": "phrase", "description": "$2", "modes": [3], "usageCount": 0, "prompt": false,
 "omitTrigger": false, "matchCase": false, "showInTrayMenu": false,
 "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false,
  "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"},
 "hotkey": {"modifiers": [], "hotKey": "$4"},
 "filter": {"regex": null, "isRecursive": false}, "sendMode": "kb"}
EOF
}

# AutoKey on the same display, in a home of its own: a first start writes its settings and sample
# phrases, which are replaced by a folder with the two phrases of the measurement.
start_autokey() {
    local home="$SCENE_WORK/autokey"
    mkdir -p "$home"
    local lock="$home/.cache/autokey/autokey.pid"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache NO_AT_BRIDGE=1 \
        dbus-run-session -- autokey-gtk --verbose >"$home/first.log" 2>&1 &
    local first=$!
    wait_until 30 test -f "$home/.config/autokey/autokey.json" -a -s "$lock" ||
        { kill "$first"; return 1; }
    sleep 2
    # The lock file names the AutoKey process this start made.
    kill "$(cat "$lock")" 2>/dev/null
    wait "$first" 2>/dev/null
    rm -f "$lock"
    local data="$home/.config/autokey/data"
    rm -rf "${data:?}"/*
    mkdir -p "$data/Bench"
    printf '{"type": "folder", "title": "Bench", "modes": [], "usageCount": 0, "showInTrayMenu": false, "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false, "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"}, "hotkey": {"modifiers": [], "hotKey": null}, "filter": {"regex": null, "isRecursive": false}}\n' >"$data/Bench/.folder.json"
    autokey_phrase "$data/Bench" text240 "$SCENE_WORK/text240" '<f9>'
    autokey_phrase "$data/Bench" text1000 "$SCENE_WORK/text1000" '<f10>'
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache NO_AT_BRIDGE=1 \
        dbus-run-session -- autokey-gtk --verbose >"$home/log" 2>&1 &
    AUTOKEY_SESSION=$!
    wait_until 30 grep -q "Grabbing hotkey: \[\] '<f10>'" "$home/log" ||
        { log "AutoKey did not take its hot keys; its log:"; tail -20 "$home/log" >&2; return 1; }
    AUTOKEY_PID=$(cat "$lock")
}

stop_tools() {
    # The tools' own logs, for a look when a tool's text did not arrive.
    cp "$SCENE_WORK/autokey/log" "$BENCH_OUT/autokey.log" 2>/dev/null
    cp "$SCENE_WORK/sxhkd/log" "$BENCH_OUT/sxhkd.log" 2>/dev/null
    local pid
    for pid in ${AUTOKEY_PID:-} ${AUTOKEY_SESSION:-} ${SXHKD_PID:-}; do kill "$pid" 2>/dev/null; done
    # What those started in this run's own folder (a session bus, say) ends with them.
    [ -n "${SCENE_WORK:-}" ] && for pid in $(pgrep -f "$SCENE_WORK"); do kill "$pid" 2>/dev/null; done
    scene_teardown
}

main() {
    ensure_tools || exit 1
    mkdir -p "$BENCH_OUT"
    local t240 t1000
    t240=$(text_of 240)
    t1000=$(text_of 1000)
    scene_setup "$t240" || exit 1
    trap stop_tools EXIT
    printf '%s' "$t240" >"$SCENE_WORK/text240"
    printf '%s' "$t1000" >"$SCENE_WORK/text1000"
    local xchord="$SCENE_WORK/xchord"
    cc -O2 -o "$xchord" "$BENCH_ROOT/bench/xchord.c" -lXtst -lX11 || exit 1
    local tools
    tools='[{"name": "TAVRIN", "pids": ['"$(scene_pid_of 'TAVRIN.EXE')"'],
             "hot_keys": {"240": [["Control_L"], "F7"], "key": [["Control_L"], "F11"],
                          "popup": [["Control_L"], "F1"]}}'
    if [ "$TOOLS" = TAVRIN ]; then
        log "TAVRIN alone (TOOLS=TAVRIN)"
    elif start_sxhkd; then
        tools+=', {"name": "sxhkd+xdotool", "pids": ['"$SXHKD_PID"'], "cpu_log": "'"$SXHKD_CPU_LOG"'",
                   "hot_keys": {"240": [["Control_L"], "F8"], "1000": [["Control_L", "Shift_L"], "F8"]}}'
    else
        log "sxhkd did not start"
    fi
    if [ "$TOOLS" = TAVRIN ]; then
        :
    elif start_autokey; then
        # AutoKey types the moment its hot key goes down: into a modifier still held (the text
        # is lost, and the Ctrl combinations open Notepad's dialogs), while a chord released at
        # once reaches it as the key alone. Its hot keys are F9 and F10 without modifiers.
        tools+=', {"name": "AutoKey", "pids": ['"$AUTOKEY_PID"'],
                   "hot_keys": {"240": [[], "F9"], "1000": [[], "F10"]}}'
    else
        log "AutoKey cannot run here; see $SCENE_WORK/autokey/log"
    fi
    tools+=']'
    scene_focus_notepad || exit 1
    log "Measuring, $ROUNDS rounds"
    local pixels=()
    [ "$PIXELS" = 0 ] && pixels=(--no-pixels)
    "$PYTHON" "$BENCH_ROOT/bench/side_by_side.py" --probe "$E2E_PROBE" --rounds "$ROUNDS" --hold-ms "$HOLD_MS" \
        "${pixels[@]}" \
        --observer "$BENCH_OBSERVER" --xchord "$xchord" \
        --tools "$tools" --out "$BENCH_OUT/side-by-side.json" 2>"$BENCH_OUT/side-by-side.log" ||
        { log "the driver failed:"; tail -5 "$BENCH_OUT/side-by-side.log" >&2; exit 1; }
    "$PYTHON" "$BENCH_ROOT/bench/plot.py" --table "$BENCH_OUT/side-by-side.json" |
        tee "$BENCH_OUT/side-by-side.md"
}

main "$@"
