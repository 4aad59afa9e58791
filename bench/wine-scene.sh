# The scene of the measurements on the real program: a fresh Wine prefix in a Wine virtual
# desktop on Xvfb (as the e2e tests have it), TAVRIN.EXE with a configuration of 100 applications,
# and Wine's Notepad. Sourced by bench/hook-times.sh and bench/side-by-side.sh; bash only.

BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
E2E_ROOT=$BENCH_ROOT
. "$BENCH_ROOT/e2e/lib.sh"

BENCH_OUT=${BENCH_OUT:-$BENCH_ROOT/build/bench}
# Limits of waits are multiplied as in the e2e tests; measurements never wait on them.
export E2E_TIME_SCALE=${E2E_TIME_SCALE:-5}

# The configuration: 100 applications with patterns of every kind before Wine's Notepad
# ("Untitled - Notepad") and the light target of bench/observer/target.cpp ("LightTarget"),
# whose menus have the items the measurements run, and a window of the probe whose clicks show
# no menu. TEXT is the text of the item on Ctrl+F7; Ctrl+F6 types "x" as
# a quoted text, Ctrl+F11 types the key x.
scene_config() { # scene_config TEXT
    local forms=("App%03d*" "*Document %03d" "*Mid%03d*" "Tool %03d") a
    printf '[AppsList$$]\r\n'
    for ((a = 0; a < 97; a++)); do
        printf "${forms[a % 4]}=1K2a\r\n" "$a"
    done
    printf '*Notepad=1K2a\r\nLightTarget=1K2a\r\nHook target=0\r\n'
    printf '[System$$]\r\nPress=0\r\nDesktop=0\r\n(DoubleClick)=0K6e\r\n'
    for ((a = 0; a < 97; a++)); do
        printf "[${forms[a % 4]}]\r\nItem=<1A>@x@\r\n" "$a"
    done
    local target
    for target in '*Notepad' 'LightTarget'; do
        printf '[%s]\r\nGreeting=<2G>@Dear Sir,@<ENTER>\r\nOne=<2f>@x@\r\nText=<2g>@%s@\r\n' \
            "$target" "$1"
        printf 'Key=<2k>x\r\n' # Ctrl+F11: one key, typed as a key
        printf -- '-1=\r\nTools=<Menu Tools>\r\n[%s<Tools>]\r\nLater=@later@\r\n' "$target"
    done
    printf '[Hook target]\r\nItem=@y@\r\n[(DoubleClick)]\r\nNotepad=<EXEC NOTEPAD.EXE>\r\n'
}

scene_setup() { # scene_setup TEXT: tools, build, Xvfb, prefix, TAVRIN and Notepad
    mkdir -p "$BENCH_OUT"
    e2e_ensure_tools || return 1
    e2e_build || return 1
    SCENE_WORK=$(mktemp -d /tmp/tavrin-bench.XXXXXX)
    trap scene_teardown EXIT
    e2e_start_xvfb || return 1
    log "Creating a fresh Wine prefix in $SCENE_WORK/prefix"
    e2e_make_prefix "$SCENE_WORK/prefix"
    SCENE_RUN="$SCENE_WORK/run"
    mkdir -p "$SCENE_RUN"
    cp "$E2E_DIST/TAVRIN.EXE" "$E2E_DIST/TAVRIN.DLL" "$SCENE_RUN/"
    scene_config "$1" >"$WINEPREFIX/drive_c/windows/tavrin.ini"
    if [ -n "${TAVRIN_WINEDEBUG:-}" ]; then
        # Wine's debug channels for TAVRIN alone (TAVRIN_WINEDEBUG=+timestamp,+msg, say), its log
        # in build/bench/tavrin-wine.log: what Wine does inside the calls of TAVRIN's trace.
        (cd "$SCENE_RUN" && WINEDEBUG=$TAVRIN_WINEDEBUG exec wine TAVRIN.EXE /E \
            2>"$BENCH_OUT/tavrin-wine.log" >/dev/null) &
        LAST_PID=$!
    else
        start_program "$SCENE_RUN" TAVRIN.EXE /E
    fi
    TAVRIN_PID=$LAST_PID
    wait_until 30 probe tavrin hooks || { log "TAVRIN did not start"; return 1; }
    start_program "$SCENE_RUN" notepad.exe
    wait_until 30 probe find '*Notepad' || { log "Notepad did not start"; return 1; }
    probe move '*Notepad' 20 20 >/dev/null
    scene_focus_notepad
}

# Clicks into Notepad's text so that it has the focus.
scene_focus_notepad() {
    local xy
    xy=$(window_centre '*Notepad') || return 1
    e2e_focus_desktop
    xdotool mousemove $xy click 1
    wait_until 10 bash -c "wine '$E2E_PROBE' foreground 2>/dev/null | grep -q Notepad"
}

# The Linux process of a Windows program started under Wine.
scene_pid_of() { pgrep -f -n "$1" 2>/dev/null; }

scene_teardown() {
    [ -n "${WINEPREFIX:-}" ] && timeout 30 wineserver -k 2>/dev/null
    [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    [ -n "${SCENE_WORK:-}" ] && rm -rf "$SCENE_WORK"
    true
}
