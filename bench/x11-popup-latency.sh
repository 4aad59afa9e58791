#!/usr/bin/env bash
# The native program's pop-up menu as a separate X client sees it, on one Xvfb with openbox:
#   hot key  -> menu: Ctrl+F7's press to the menu window mapped at the top of the screen
#   Return   -> text: Return's press in the open menu to the chosen item's first character in the
#                     recording client (build/x11/e2e/xclient keylog)
#   right    -> menu: the right button's press in the client to the menu window mapped
# bench/xmapwatch.c logs the keys, the button and the mapped windows; the key-log client the
# characters; both on CLOCK_MONOTONIC.
#   bench/x11-popup-latency.sh [ROUNDS]     (default 20 a figure); prints one line a figure
#   (KEEP=1 keeps the work folder with the logs)
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-20}
XCLIENT=$ROOT/build/x11/e2e/xclient
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-x11-popup.XXXXXX")
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
log() { printf '%s\n' "$*" >&2; }
wait_until() { # wait_until SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.01
    done
}

missing=()
for tool in Xvfb openbox xdotool cc; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
    log "Installing the packages of: ${missing[*]}"
    apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb openbox \
        xdotool gcc libxi-dev libx11-dev >&2
fi
(cd "$ROOT" && cmake --preset x11 >/dev/null && cmake --build --preset x11 -j4 >/dev/null) || exit 1
cc -O2 -o "$WORK/xmapwatch" "$ROOT/bench/xmapwatch.c" -lXi -lX11 || exit 1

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
client=$(xdotool search --name '^KeyLog$' | head -1)
xdotool windowactivate --sync "$client"

# The menu by the right button in the client and by Ctrl+F7; its first item types "x".
printf '[AppsList$$]\r\nKeyLog=1K2g\r\n[KeyLog]\r\n&X=@x@\r\n&Y=@y@\r\n' >"$WORK/tavrin.ini"
"$ROOT/build/x11/tavrin" /E --ini "$WORK/tavrin.ini" >"$WORK/tavrin.log" 2>&1 &
PIDS+=($!)
wait_until 10 xdotool search --name '^TAVRIN resident$' || { log "TAVRIN did not start"; exit 1; }
"$WORK/xmapwatch" "$WORK/events.log" &
PIDS+=($!)
wait_until 5 grep -q '^ready' "$WORK/events.log" || exit 1
sleep 0.5

count() { grep -c "$1" "$2"; }
# Waits for one more line matching PATTERN in FILE than BEFORE.
more() { wait_until 3 sh -c "[ \$(grep -c '$1' '$2') -gt $3 ]"; }
open_by_key() {
    local maps
    maps=$(count '^map ' "$WORK/events.log")
    "$XCLIENT" keys down:Control_L down:F7 up:F7 up:Control_L
    more '^map ' "$WORK/events.log" "$maps" || log "no menu by the hot key"
}
spot=100
open_by_click() {
    local maps
    maps=$(count '^map ' "$WORK/events.log")
    # A move to where the pointer is already would wait for ever (--sync): the spot alternates.
    spot=$((spot == 100 ? 120 : 100))
    xdotool mousemove --sync "$spot" "$spot" click 3
    more '^map ' "$WORK/events.log" "$maps" || log "no menu by the right button"
}
close_menu() {
    local unmaps
    unmaps=$(count '^unmap ' "$WORK/events.log")
    "$XCLIENT" keys down:Escape up:Escape
    more '^unmap ' "$WORK/events.log" "$unmaps" || log "the menu stayed"
    sleep 0.05
}
choose() {
    local chars
    chars=$(count '^char x ' "$WORK/keys.log")
    "$XCLIENT" keys down:Down up:Down down:Return up:Return
    more '^char x ' "$WORK/keys.log" "$chars" || log "no character"
    sleep 0.05
}
summary() { # summary NAME: median and 90th percentile of the latencies on stdin, milliseconds
    sort -n | awk -v name="$1" '{ v[NR] = $1 } END {
        if (NR == 0) { printf "%-16s no figures\n", name; exit }
        m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.9 + 0.5) < 1 ? 1 : int(NR * 0.9 + 0.5)]
        printf "%-16s median %7.2f ms   90th %7.2f ms   min %7.2f   max %7.2f   (%d rounds)\n", name, m, p, v[1], v[NR], NR }'
}
# From each line matching START (its third field the time) to the next line matching END.
between() { # between FILE FROM-LINE START END
    tail -n +"$2" "$1" | awk -v start="$3" -v end="$4" '
        $0 ~ start { t = $3 } $0 ~ end { if (t) printf "%.3f\n", ($3 - t) / 1000; t = 0 }'
}

open_by_key && close_menu # one round not counted
mark=$(($(wc -l <"$WORK/events.log") + 1))
for _ in $(seq "$ROUNDS"); do open_by_key && close_menu; done
between "$WORK/events.log" "$mark" '^press F7 ' '^map ' | summary "hot key -> menu"

# Down, then Return: its press (the watcher's log) to the character (the key-log client's); one clock.
for _ in $(seq "$ROUNDS"); do
    open_by_key
    mark_e=$(($(wc -l <"$WORK/events.log") + 1))
    mark_k=$(($(wc -l <"$WORK/keys.log") + 1))
    choose
    pressed=$(tail -n +"$mark_e" "$WORK/events.log" | awk '$1 == "press" && $2 == "Return" { print $3; exit }')
    typed=$(tail -n +"$mark_k" "$WORK/keys.log" | awk '/^char x / { print $3; exit }')
    [ -n "$pressed" ] && [ -n "$typed" ] && awk -v a="$pressed" -v b="$typed" 'BEGIN { printf "%.3f\n", (b - a) / 1000 }'
done | summary "Return -> text"

mark=$(($(wc -l <"$WORK/events.log") + 1))
for _ in $(seq "$ROUNDS"); do open_by_click && close_menu; done
between "$WORK/events.log" "$mark" '^button 3 ' '^map ' | summary "right -> menu"
log "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit 0
