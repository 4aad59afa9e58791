#!/usr/bin/env bash
# What a character sent to Wine's Notepad costs, without TAVRIN in the way: on the scene of the
# side-by-side run (bench/wine-scene.sh), SENDTIMES.EXE (bench/observer/sendtimes.cpp) sends
# Notepad's edit box COUNT (default 50) messages of each kind and prints, in microseconds, the
# median, 10th and 90th percentiles and the longest of each: WM_NULL (the round trip alone),
# WM_GETTEXTLENGTH, WM_CHAR, WM_CHAR with the box's drawing off, the first WM_CHAR after a pause,
# and a posted WM_CHAR; then the same again while OBSERVER.EXE polls the box as in the
# side-by-side run. The table goes to build/bench/char-cost.txt, with the load average.
#
#   bench/char-cost.sh [COUNT]      NOTEPAD_WINEDEBUG=+timestamp,+server bench/char-cost.sh 20
set -u
. "$(dirname "$0")/wine-scene.sh"

main() {
    local count=${1:-50}
    scene_setup "x" || exit 1
    if [ -n "${NOTEPAD_WINEDEBUG:-}" ]; then
        # Notepad again with Wine's debug channels on (NOTEPAD_WINEDEBUG=+timestamp,+server, say),
        # its log in build/bench/notepad-wine.log: what its thread does for each message.
        kill "$(scene_pid_of notepad.exe)" 2>/dev/null
        wait_until 10 bash -c "! wine '$E2E_PROBE' find '*Notepad' >/dev/null 2>&1"
        (cd "$SCENE_RUN" && WINEDEBUG=$NOTEPAD_WINEDEBUG exec wine notepad.exe \
            2>"$BENCH_OUT/notepad-wine.log" >/dev/null) &
        wait_until 30 probe find '*Notepad' || { log "Notepad did not start"; exit 1; }
        scene_focus_notepad
    fi
    local out="$BENCH_OUT/char-cost.txt"
    {
        echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
        echo "kind median p10 p90 max (microseconds, $count each)"
        wine "$BENCH_ROOT/build/windows/bench/SENDTIMES.EXE" Notepad "$count" 2>/dev/null
        echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
        # The same while OBSERVER.EXE polls the box once a millisecond, as in the side-by-side
        # run: Notepad's thread answers its polls between the characters.
        wine "$BENCH_ROOT/build/windows/bench/OBSERVER.EXE" Notepad 1000000 600 >/dev/null 2>&1 &
        local observer=$!
        sleep 3
        echo "with OBSERVER.EXE polling:"
        wine "$BENCH_ROOT/build/windows/bench/SENDTIMES.EXE" Notepad "$count" 2>/dev/null
        kill "$observer" 2>/dev/null
        echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
    } | tee "$out"
}

main "$@"
