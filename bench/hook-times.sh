#!/usr/bin/env bash
# How long TAVRIN's input hooks take on the real program: TAVRIN.EXE under Wine on Xvfb, real X
# input from xdotool, and the Win32 hook adapters timing each call of theirs (the whole call, as
# Windows waits for it). Prints a table per kind of event with median, 99th and 99.9th
# percentiles and maximum, in microseconds, and keeps it in build/bench/hook-times.txt.
#
#   bench/hook-times.sh          10,000 key events and mouse moves, 5,000 right clicks (10,000
#                                button events), 100 pop-up and 100 item hot keys
#   KEYS=1000 MOVES=1000 CLICKS=200 HOTKEYS=20 bench/hook-times.sh     a shorter run
set -u
. "$(dirname "$0")/wine-scene.sh"

KEYS=${KEYS:-10000}       # key events (each press is a key-down and a key-up)
MOVES=${MOVES:-10000}     # mouse moves
CLICKS=${CLICKS:-5000}    # right clicks in a window whose clicks show no menu
HOTKEYS=${HOTKEYS:-100}   # Ctrl+F1 pop-ups and Ctrl+F6 item hot keys, each
CHUNK=500

notepad_length() { probe edit-text '*Notepad' | head -c -1 | wc -c; }

main() {
    scene_setup x || exit 1
    start_program "$SCENE_RUN" "$E2E_PROBE" target 'Hook target' 600 420 1000 740
    wait_until 20 probe find 'Hook target' || { log "no target window"; exit 1; }
    scene_focus_notepad || exit 1
    probe tavrin hook-times-reset >/dev/null

    log "Typing $((KEYS / 2)) keys into Notepad"
    local sent=0 n i args
    while ((sent < KEYS / 2)); do
        n=$((KEYS / 2 - sent < CHUNK ? KEYS / 2 - sent : CHUNK))
        args=()
        for ((i = 0; i < n; i++)); do args+=(z); done
        xdotool key --delay 1 "${args[@]}"
        sent=$((sent + n))
    done
    wait_until 60 bash -c "[ \"\$(wine '$E2E_PROBE' edit-text '*Notepad' 2>/dev/null | tr -d '\r\n' | wc -c)\" -ge $((KEYS / 2)) ]" ||
        log "Notepad got fewer keys than were typed"

    log "Moving the mouse $MOVES times"
    sent=0
    while ((sent < MOVES)); do
        n=$((MOVES - sent < CHUNK ? MOVES - sent : CHUNK))
        args=()
        # A moment between moves, or the X server and Wine merge them into fewer events.
        for ((i = 0; i < n; i++)); do
            args+=(mousemove $((100 + (sent + i) % 300)) $((300 + i % 2)) sleep 0.002)
        done
        xdotool "${args[@]}"
        sent=$((sent + n))
    done

    log "Right clicks in a window whose clicks show no menu: $CLICKS"
    xdotool mousemove 800 600 click 1
    sent=0
    while ((sent < CLICKS)); do
        n=$((CLICKS - sent < CHUNK ? CLICKS - sent : CHUNK))
        xdotool click --repeat "$n" --delay 20 3
        sent=$((sent + n))
    done

    log "Pop-up hot key (Ctrl+F1) and item hot key (Ctrl+F6), $HOTKEYS times each"
    scene_focus_notepad || exit 1
    for ((i = 0; i < HOTKEYS; i++)); do
        xdotool key ctrl+F1
        probe --wait 10 menu-shown >/dev/null || log "no menu after Ctrl+F1"
        xdotool key Escape
        wait_until 10 bash -c "! wine '$E2E_PROBE' menu-shown >/dev/null 2>&1"
        xdotool key ctrl+F6
    done

    local table
    table=$(probe tavrin hook-times)
    {
        echo "# TAVRIN's hook adapters under Wine, microseconds per call ($(date -u +%F), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
        echo "$table"
    } | tee "$BENCH_OUT/hook-times.txt"
}

main "$@"
