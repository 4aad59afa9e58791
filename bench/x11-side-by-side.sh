#!/usr/bin/env bash
# The native program side by side with what a Linux user would pick instead, in one run on one
# Xvfb with openbox, against the same target (a separate X client in front that logs each
# character it receives), with the same outside observers (bench/x11-scene.sh):
#   - TAVRIN (build/x11/tavrin): item hot keys Ctrl+F5 (the key x, typed as a key) and Ctrl+F6
#     (the quoted text x); the application's pop-up on Ctrl+F7 and a choice from it (Down, Return:
#     its first item types x); the same menu by the right button;
#   - sxhkd with xdotool: Ctrl+F8 runs `xdotool type x`, Ctrl+F9 `xdotool key x` (each after the
#     10 ms that let the user's Ctrl go first); Ctrl+F10 shows a menu of phrases in dmenu
#     (suckless-tools), whose choice xdotool types;
#   - AutoKey (autokey-gtk): a phrase x on F2, a script sending the key x on F3, and a folder of
#     phrases on F4, which AutoKey shows as a pop-up menu. Its hot keys have no modifier: it types
#     the moment the hot key goes down, into a Ctrl still held.
# The tools take turns (ABC ABC ...), one round not counted, then ROUNDS (default 20). Figures,
# milliseconds: item hot key's last release -> first character (key and text); menu hot key's
# press -> menu window mapped, and -> its pixels drawn; Return's press -> first character.
# Every trial and the medians with the 10th and 90th percentiles go to
# build/bench/x11-side-by-side.json (BENCH_OUT), the table to x11-side-by-side.md there;
# bench/plot.py draws them.
#   bench/x11-side-by-side.sh [ROUNDS]      (KEEP=1 keeps the scene's folder with the logs)
set -u
. "$(dirname "$0")/x11-scene.sh"
ROUNDS=${1:-${ROUNDS:-20}}
BENCH_OUT=${BENCH_OUT:-$X11_SCENE_ROOT/build/bench}
PYTHON=/usr/bin/python3

autokey_item() { # autokey_item DIR NAME TYPE HOTKEY USAGE: the item's metadata (the body apart)
    local hotkey=null
    [ -n "$4" ] && hotkey="\"$4\""
    local extra='"sendMode": "kb", "matchCase": false'
    [ "$3" = script ] && extra='"store": {}'
    cat >"$1/.$2.json" <<EOF
{"type": "$3", "description": "$2", "modes": [3], "usageCount": $5, "prompt": false,
 "omitTrigger": false, "showInTrayMenu": false, $extra,
 "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false,
  "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"},
 "hotkey": {"modifiers": [], "hotKey": $hotkey},
 "filter": {"regex": null, "isRecursive": false}}
EOF
}
autokey_folder() { # autokey_folder DIR TITLE HOTKEY
    local hotkey=null
    [ -n "$3" ] && hotkey="\"$3\""
    mkdir -p "$1"
    printf '{"type": "folder", "title": "%s", "modes": [%s], "usageCount": 0, "showInTrayMenu": false, "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false, "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"}, "hotkey": {"modifiers": [], "hotKey": %s}, "filter": {"regex": null, "isRecursive": false}}\n' \
        "$2" "$([ -n "$3" ] && echo 3)" "$hotkey" >"$1/.folder.json"
}
autokey_data() { # autokey_data DATA
    autokey_folder "$1/Bench" Bench ""
    printf 'x' >"$1/Bench/text.txt"
    autokey_item "$1/Bench" text phrase '<f2>' 0
    printf 'keyboard.send_key("x")\n' >"$1/Bench/key.py"
    autokey_item "$1/Bench" key script '<f3>' 0
    # The menu: its phrases sorted by use, x first.
    autokey_folder "$1/Menu" Menu '<f4>'
    printf 'x' >"$1/Menu/x.txt"
    autokey_item "$1/Menu" x phrase "" 1000
    printf 'y' >"$1/Menu/y.txt"
    autokey_item "$1/Menu" y phrase "" 0
}

main() {
    x11_scene_setup || exit 1
    trap x11_scene_teardown EXIT
    mkdir -p "$BENCH_OUT"
    local tools='[' sep=''
    printf '[AppsList$$]\r\nKeyLog=1K2g\r\n[KeyLog]\r\n&X=@x@\r\n&Y=@y@\r\nKey=<2e>x\r\nText=<2f>@x@\r\n' \
        >"$SCENE_WORK/tavrin.ini"
    if x11_start_tavrin "$SCENE_WORK/tavrin.ini"; then
        tools+='{"name": "TAVRIN", "key": [["Control_L"], "F5"], "text": [["Control_L"], "F6"],
                 "menu": [["Control_L"], "F7"], "choice": ["Down", "Return"], "click": 3}'
        sep=', '
    else
        log "TAVRIN did not start; see $SCENE_WORK/tavrin.log"
    fi
    cat >"$SCENE_WORK/sxhkdrc" <<'EOF'
ctrl + F8
    sleep 0.01; xdotool type --delay 0 x
ctrl + F9
    sleep 0.01; xdotool key x
ctrl + F10
    c=$(printf 'y\nx\n' | dmenu -l 2) && xdotool type --delay 0 "$c"
EOF
    if x11_start_sxhkd "$SCENE_WORK/sxhkdrc"; then
        tools+="$sep"'{"name": "sxhkd+xdotool", "key": [["Control_L"], "F9"],
                 "text": [["Control_L"], "F8"], "menu": [["Control_L"], "F10"],
                 "choice": ["Down", "Return"], "menu_at": "top"}'
        sep=', '
    else
        log "sxhkd did not start; it is left out"
    fi
    if x11_start_autokey autokey_data '<f4>'; then
        tools+="$sep"'{"name": "AutoKey", "key": [[], "F3"], "text": [[], "F2"],
                 "menu": [[], "F4"], "choice": ["Down", "Return"]}'
    else
        log "AutoKey did not start; it is left out (its log: $SCENE_WORK/autokey/log)"
    fi
    tools+=']'
    sleep 1
    log "Measuring, $ROUNDS rounds; load average $(cut -d' ' -f1-3 /proc/loadavg)"
    XCHORD_CLOCK=monotonic "$PYTHON" "$X11_SCENE_ROOT/bench/x11_side_by_side.py" --rounds "$ROUNDS" \
        --xchord "$XCHORD" --keys-log "$KEYS_LOG" --events-log "$EVENTS_LOG" --tools "$tools" \
        --out "$BENCH_OUT/x11-side-by-side.json" 2>"$BENCH_OUT/x11-side-by-side.log" ||
        { log "the driver failed:"; tail -5 "$BENCH_OUT/x11-side-by-side.log" >&2; exit 1; }
    "$PYTHON" "$X11_SCENE_ROOT/bench/plot.py" --x11-table "$BENCH_OUT/x11-side-by-side.json" |
        tee "$BENCH_OUT/x11-side-by-side.md"
}

main "$@"
