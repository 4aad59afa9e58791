#!/usr/bin/env bash
# TAVRIN side by side with what users would pick instead, in one run on one Xvfb, against the
# same target, Wine's Notepad:
#   - TAVRIN.EXE under Wine: item hot keys typing a text (Ctrl+F7) and a key (Ctrl+F11); the
#     pop-up hot key (Ctrl+F1) and a choice from it;
#   - sxhkd with xdotool (Debian packages): hot keys running xdotool type (Ctrl+F8) and xdotool
#     key (Ctrl+F12), after the 10 ms pause they need (without it, the typing is lost to its own
#     key grab); a menu of phrases in dmenu (Ctrl+F10, Debian package suckless-tools);
#   - AutoKey (Debian package autokey-gtk), headless on the same Xvfb: a phrase (F9) and a script
#     sending a key (F2), without a modifier (see main); a folder shown as its pop-up menu (F3).
# The tools take turns (ABC ABC ...), ROUNDS times (default 20). For each: hot key to the first
# character in Notepad, hot key to the whole text as wall time and as the tool's CPU time (240
# characters, as a TAVRIN item's definition of at most 254 bytes holds them with its hot-key
# prefix and quotes; and 1,000 for the other two, on a second hot key); the same hot key
# held HOLD_MS (default 24) before its release (TAVRIN only: the others type into the held
# modifier); hot key to the menu on screen, and a chosen item to its first character. With
# TARGET=light the tools type into TARGET.EXE instead (bench/observer/target.cpp, a plain window
# that notes when each character reaches it), and the results go to side-by-side-light.*. Medians with the 10th and 90th percentiles go to
# build/bench/side-by-side.md, every trial to build/bench/side-by-side.json; bench/plot.py draws
# them.
#
#   bench/side-by-side.sh     ROUNDS=5 bench/side-by-side.sh     PIXELS=0 / TARGET=light ...
set -u
. "$(dirname "$0")/wine-scene.sh"

ROUNDS=${ROUNDS:-20}
TOOLS=${TOOLS:-all} # TOOLS=TAVRIN: TAVRIN alone
BENCH_OBSERVER=$BENCH_ROOT/build/windows/bench/OBSERVER.EXE
HOLD_MS=${HOLD_MS:-24}
PIXELS=${PIXELS:-1} # PIXELS=0: xchord does not watch the screen (no "drawn" figures)
TARGET=${TARGET:-notepad} # TARGET=light: the tools type into TARGET.EXE (bench/observer/target.cpp)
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
    command -v dmenu >/dev/null || missing+=(suckless-tools)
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
    # Ctrl+F12 types the key x; Ctrl+F10 shows a menu of phrases in dmenu (y, z, x: Down, Down
    # and Return choose x, as in TAVRIN's menu), at the bottom of the screen, clear of Notepad's
    # text, whose choice xdotool types. There is no window manager to give the focus back when
    # dmenu goes: the command gives it back to the window that had it.
    cat >"$dir/sxhkdrc" <<EOF
ctrl + F8
    sleep 0.01; $dir/cpu-of $SXHKD_CPU_LOG xdotool type --delay 0 --file $SCENE_WORK/text240
ctrl + shift + F8
    sleep 0.01; $dir/cpu-of $SXHKD_CPU_LOG xdotool type --delay 0 --file $SCENE_WORK/text1000
ctrl + F12
    sleep 0.01; xdotool key x
ctrl + F10
    w=\$(xdotool getwindowfocus); c=\$(printf 'y\\nz\\nx\\n' | dmenu -b -l 3) && xdotool windowfocus --sync "\$w" type --delay 0 "\$c"
EOF
    sxhkd -c "$dir/sxhkdrc" >"$dir/log" 2>&1 &
    SXHKD_PID=$!
    sleep 1
    running "$SXHKD_PID"
}

# One item of AutoKey, as its folder holds it: a phrase (its text from FILE) or a script (its
# code from FILE), on a hot key or on none (""), used USAGE times (its menus sort by use).
autokey_item() { # autokey_item DIR NAME FILE KEY [phrase|script [USAGE]]
    local type=${5:-phrase} hotkey=null extra='"sendMode": "kb", "matchCase": false'
    [ -n "$4" ] && hotkey="\"$4\""
    if [ "$type" = script ]; then
        cp "$3" "$1/$2.py"
        extra='"store": {}'
    else
        cp "$3" "$1/$2.txt"
    fi
    cat >"$1/.$2.json" <<EOF
{"type": "$type", "description": "$2", "modes": [3], "usageCount": ${6:-0}, "prompt": false,
 "omitTrigger": false, "showInTrayMenu": false, $extra,
 "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false,
  "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"},
 "hotkey": {"modifiers": [], "hotKey": $hotkey},
 "filter": {"regex": null, "isRecursive": false}}
EOF
}

# A folder of AutoKey's; on a hot key, AutoKey shows its phrases as a pop-up menu.
autokey_folder() { # autokey_folder DIR TITLE [HOTKEY]
    local hotkey=null modes=""
    [ -n "${3:-}" ] && hotkey="\"$3\"" modes=3
    mkdir -p "$1"
    cat >"$1/.folder.json" <<EOF
{"type": "folder", "title": "$2", "modes": [$modes], "usageCount": 0, "showInTrayMenu": false,
 "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false,
  "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"},
 "hotkey": {"modifiers": [], "hotKey": $hotkey}, "filter": {"regex": null, "isRecursive": false}}
EOF
}

# AutoKey on the same display, in a home of its own: a first start writes its settings and sample
# phrases, which are replaced by the folders of the measurement.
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
    autokey_folder "$data/Bench" Bench
    autokey_item "$data/Bench" text240 "$SCENE_WORK/text240" '<f9>'
    autokey_item "$data/Bench" text1000 "$SCENE_WORK/text1000" '<f10>'
    printf 'keyboard.send_key("x")\n' >"$SCENE_WORK/key.py"
    autokey_item "$data/Bench" key "$SCENE_WORK/key.py" '<f2>' script
    # The menu on F3, sorted by use: y, x, z, so that Down, Down and Return choose x.
    autokey_folder "$data/Menu" Menu '<f3>'
    local phrase
    for phrase in y:1000 x:500 z:0; do
        printf '%s' "${phrase%%:*}" >"$SCENE_WORK/phrase"
        autokey_item "$data/Menu" "${phrase%%:*}" "$SCENE_WORK/phrase" "" phrase "${phrase#*:}"
    done
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache NO_AT_BRIDGE=1 \
        dbus-run-session -- autokey-gtk --verbose >"$home/log" 2>&1 &
    AUTOKEY_SESSION=$!
    wait_until 30 grep -q "Grabbing hotkey: \[\] '<f3>'" "$home/log" ||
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
    local tools long_sxhkd='' long_autokey='' light=() out=side-by-side hold=$HOLD_MS
    if [ "$TARGET" = light ]; then
        # The tools type into TARGET.EXE, which notes when each character reaches it: what Wine
        # and the tools cost without Notepad's own work on each character.
        light=(--light-target "$BENCH_ROOT/build/windows/bench/TARGET.EXE")
        out=side-by-side-light
        hold=0
    else
        long_sxhkd='"1000": [["Control_L", "Shift_L"], "F8"], '
        long_autokey='"1000": [[], "F10"], '
    fi
    tools='[{"name": "TAVRIN", "pids": ['"$(scene_pid_of 'TAVRIN.EXE')"'],
             "hot_keys": {"240": [["Control_L"], "F7"], "key": [["Control_L"], "F11"],
                          "popup": [["Control_L"], "F1"]}}'
    if [ "$TOOLS" = TAVRIN ]; then
        log "TAVRIN alone (TOOLS=TAVRIN)"
    elif start_sxhkd; then
        tools+=', {"name": "sxhkd+xdotool", "pids": ['"$SXHKD_PID"'], "cpu_log": "'"$SXHKD_CPU_LOG"'",
                   "menu_at": "bottom", "hot_keys": {"240": [["Control_L"], "F8"], '"$long_sxhkd"'
                   "key": [["Control_L"], "F12"], "popup": [["Control_L"], "F10"]}}'
    else
        log "sxhkd did not start"
    fi
    if [ "$TOOLS" = TAVRIN ]; then
        :
    elif [ "$TARGET" = light ]; then
        # AutoKey sends its keys as events to the window with the X focus (XSendEvent), not
        # through the X server's keyboard; in trial runs none reached the light target.
        log "AutoKey is left out with the light target: its keys do not reach it"
    elif start_autokey; then
        # AutoKey types the moment its hot key goes down: into a modifier still held (the text
        # is lost, and the Ctrl combinations open Notepad's dialogs), while a chord released at
        # once reaches it as the key alone. Its hot keys have no modifiers. Its menu is as
        # white as Notepad's text: a larger patch is watched for it.
        tools+=', {"name": "AutoKey", "pids": ['"$AUTOKEY_PID"'], "menu_at": "pointer-wide",
                   "hot_keys": {"240": [[], "F9"], '"$long_autokey"'"key": [[], "F2"],
                                "popup": [[], "F3"]}}'
    else
        log "AutoKey cannot run here; see $SCENE_WORK/autokey/log"
    fi
    tools+=']'
    scene_focus_notepad || exit 1
    log "Measuring, $ROUNDS rounds${light:+, into the light target}"
    local pixels=()
    [ "$PIXELS" = 0 ] && pixels=(--no-pixels)
    "$PYTHON" "$BENCH_ROOT/bench/side_by_side.py" --probe "$E2E_PROBE" --rounds "$ROUNDS" --hold-ms "$hold" \
        "${pixels[@]}" "${light[@]}" \
        --observer "$BENCH_OBSERVER" --xchord "$xchord" \
        --tools "$tools" --out "$BENCH_OUT/$out.json" 2>"$BENCH_OUT/$out.log" ||
        { log "the driver failed:"; tail -5 "$BENCH_OUT/$out.log" >&2; exit 1; }
    "$PYTHON" "$BENCH_ROOT/bench/plot.py" --table "$BENCH_OUT/$out.json" | tee "$BENCH_OUT/$out.md"
}

main "$@"

