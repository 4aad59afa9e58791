#!/usr/bin/env bash
# Hot key -> first character on a native X11 desktop: TAVRIN's native program (an item hot key,
# typed at the last release), sxhkd with xdotool, and AutoKey, on one Xvfb with openbox. The
# target is a separate X client (build/x11/e2e/xclient keylog) that records, on its own clock,
# every key release the server sees (XInput2 raw events) and every character it receives; the
# latency of a round is from the hot key's last release to the first character.
#   bench/x11-latency.sh [ROUNDS]     (default 30 a tool); prints one line a tool
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-30}
XCLIENT=$ROOT/build/x11/e2e/xclient
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-x11-latency.XXXXXX")
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
log() { printf '%s\n' "$*" >&2; }
wait_until() { # wait_until SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

missing=()
for tool in Xvfb openbox xdotool sxhkd autokey-gtk dbus-run-session; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    log "Installing the packages of: ${missing[*]}"
    apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb openbox \
        xdotool sxhkd autokey-gtk dbus >&2
fi
(cd "$ROOT" && cmake --preset x11 >/dev/null && cmake --build --preset x11 -j4 >/dev/null) || exit 1

number_file=$WORK/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
PIDS+=($!)
wait_until 20 grep -q '[0-9]' "$number_file" || exit 1
export DISPLAY=":$(head -1 "$number_file")"
wait_until 20 xdpyinfo || exit 1
openbox >/dev/null 2>&1 &
PIDS+=($!)
wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

"$XCLIENT" keylog KeyLog "$WORK/keys.log" &
PIDS+=($!)
wait_until 10 xdotool search --name '^KeyLog$' || exit 1
xdotool windowactivate --sync "$(xdotool search --name '^KeyLog$')"

# TAVRIN: Ctrl+F5, an item hot key.
printf '[AppsList$$]\r\nKeyLog=0\r\n[KeyLog]\r\nX=<2e>x\r\n' >"$WORK/tavrin.ini"
"$ROOT/build/x11/tavrin" /E --ini "$WORK/tavrin.ini" >"$WORK/tavrin.log" 2>&1 &
PIDS+=($!)
wait_until 10 xdotool search --name '^TAVRIN resident$' || { log "TAVRIN did not start"; exit 1; }

# sxhkd: Ctrl+F8 runs xdotool, after the 10 ms that let the user's Ctrl go first.
printf 'ctrl + F8\n    sleep 0.01; xdotool type --delay 0 x\n' >"$WORK/sxhkdrc"
sxhkd -c "$WORK/sxhkdrc" >"$WORK/sxhkd.log" 2>&1 &
PIDS+=($!)

# AutoKey: a phrase "x" on F9, in a home of its own.
autokey_home=$WORK/autokey
mkdir -p "$autokey_home"
akenv=(env HOME=$autokey_home XDG_CONFIG_HOME=$autokey_home/.config XDG_CACHE_HOME=$autokey_home/.cache NO_AT_BRIDGE=1)
"${akenv[@]}" dbus-run-session -- autokey-gtk --verbose >"$autokey_home/first.log" 2>&1 &
first=$!
lock=$autokey_home/.cache/autokey/autokey.pid
autokey=no
if wait_until 30 test -f "$autokey_home/.config/autokey/autokey.json" -a -s "$lock"; then
    sleep 2
    kill "$(cat "$lock")" 2>/dev/null
    wait "$first" 2>/dev/null
    rm -f "$lock"
    data=$autokey_home/.config/autokey/data
    rm -rf "${data:?}"/* && mkdir -p "$data/Bench"
    printf '{"type": "folder", "title": "Bench", "modes": [], "usageCount": 0, "showInTrayMenu": false, "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false, "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"}, "hotkey": {"modifiers": [], "hotKey": null}, "filter": {"regex": null, "isRecursive": false}}\n' >"$data/Bench/.folder.json"
    printf 'x' >"$data/Bench/x.txt"
    printf '{"type": "phrase", "description": "x", "modes": [3], "usageCount": 0, "prompt": false, "omitTrigger": false, "matchCase": false, "showInTrayMenu": false, "abbreviation": {"abbreviations": [], "backspace": true, "ignoreCase": false, "immediate": false, "triggerInside": false, "wordChars": "[\\\\w]"}, "hotkey": {"modifiers": [], "hotKey": "<f9>"}, "filter": {"regex": null, "isRecursive": false}, "sendMode": "kb"}\n' >"$data/Bench/.x.json"
    "${akenv[@]}" dbus-run-session -- autokey-gtk --verbose >"$autokey_home/log" 2>&1 &
    PIDS+=($!)
    wait_until 30 grep -q "Grabbing hotkey: \[\] '<f9>'" "$autokey_home/log" && autokey=yes
else
    kill "$first" 2>/dev/null
fi
[ "$autokey" = yes ] || log "AutoKey did not start; it is left out"
sleep 1

chars() { grep -c '^char x ' "$WORK/keys.log"; }
round() { # round KEYS...: the hot key as a keyboard sends it, then the character
    local before
    before=$(chars)
    "$XCLIENT" keys "$@"
    wait_until 3 sh -c "[ \$(grep -c '^char x ' '$WORK/keys.log') -gt $before ]" || log "no character"
    sleep 0.05
}
# The latencies of the rounds since a line: each "x" less the last key release before it that was
# not the typed key's own (keycode 53 is X).
latencies() { # latencies FROM-LINE
    tail -n +"$1" "$WORK/keys.log" | awk '
        /^release 53 / { next }
        /^release/ { last = $3 }
        /^char x / { if (last) printf "%.3f\n", ($3 - last) / 1000 }'
}
summary() { # summary NAME: median and 90th percentile of the latencies on stdin, milliseconds
    sort -n | awk -v name="$1" '{ v[NR] = $1 } END {
        if (NR == 0) { printf "%-16s no characters\n", name; exit }
        m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.9 + 0.5) < 1 ? 1 : int(NR * 0.9 + 0.5)]
        printf "%-16s median %7.2f ms   90th %7.2f ms   min %7.2f   max %7.2f   (%d rounds)\n", name, m, p, v[1], v[NR], NR }'
}
measure() { # measure NAME KEYS...
    local name=$1
    shift
    round "$@" # one round not counted
    local mark=$(($(wc -l <"$WORK/keys.log") + 1))
    for _ in $(seq "$ROUNDS"); do round "$@"; done
    latencies "$mark" | summary "$name"
}
measure "TAVRIN (native)" down:Control_L down:F5 up:F5 up:Control_L
measure "sxhkd+xdotool" down:Control_L down:F8 up:F8 up:Control_L
[ "$autokey" = yes ] && measure "AutoKey" down:F9 up:F9
exit 0
