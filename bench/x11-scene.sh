# The scene of the measurements on the native X11 program, sourced by bench/x11-side-by-side.sh
# (bash only): one Xvfb with openbox, a separate X client in front as the target
# (build/x11/e2e/xclient keylog: it logs each character it receives), the outside observers
# (bench/xmapwatch.c logs the windows mapped and the buttons, bench/xchord.c sends the keys and
# stamps them), all on CLOCK_MONOTONIC; and the tools: the native tavrin, sxhkd, AutoKey.
#   x11_scene_setup            everything but the tools (Xvfb on display XVFB_DISPLAY if set,
#                              else a free one); sets DISPLAY, SCENE_WORK, XCHORD, KEYS_LOG
#                              (the target's), EVENTS_LOG (xmapwatch's)
#   x11_start_tavrin INI       the native program with that configuration
#   x11_start_sxhkd RC         sxhkd with that configuration
#   x11_start_autokey WRITER   AutoKey in a home of its own; WRITER DATA writes its folders
#   x11_scene_teardown         every process the scene started, its folder (KEEP=1 keeps it)
X11_SCENE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SCENE_PIDS=()
log() { printf '%s\n' "$*" >&2; }
wait_until() { # wait_until SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.02
    done
}

x11_scene_tools() {
    local missing=()
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v openbox >/dev/null || missing+=(openbox)
    command -v xdotool >/dev/null || missing+=(xdotool)
    command -v xprop >/dev/null || missing+=(x11-utils)
    command -v sxhkd >/dev/null || missing+=(sxhkd)
    command -v dmenu >/dev/null || missing+=(suckless-tools)
    command -v autokey-gtk >/dev/null || missing+=(autokey-gtk)
    command -v dbus-run-session >/dev/null || missing+=(dbus)
    command -v cc >/dev/null || missing+=(gcc)
    for header in X11/extensions/XTest.h X11/extensions/XInput2.h X11/Xlib.h; do
        [ -f "/usr/include/$header" ] && continue
        case $header in
        *XTest*) missing+=(libxtst-dev) ;; *XInput2*) missing+=(libxi-dev) ;; *) missing+=(libx11-dev) ;;
        esac
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q \
        "${missing[@]}" >&2
}

x11_scene_setup() {
    x11_scene_tools || return 1
    (cd "$X11_SCENE_ROOT" && cmake --preset x11 >/dev/null && cmake --build --preset x11 -j4 >/dev/null) ||
        { log "the x11 build failed"; return 1; }
    SCENE_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-x11-scene.XXXXXX")
    XCHORD=$SCENE_WORK/xchord
    cc -O2 -o "$XCHORD" "$X11_SCENE_ROOT/bench/xchord.c" -lXtst -lX11 &&
        cc -O2 -o "$SCENE_WORK/xmapwatch" "$X11_SCENE_ROOT/bench/xmapwatch.c" -lXi -lX11 || return 1
    local number_file=$SCENE_WORK/display
    if [ -n "${XVFB_DISPLAY:-}" ]; then # a display number of one's own; else Xvfb picks a free one
        echo "${XVFB_DISPLAY#:}" >"$number_file"
        Xvfb ":${XVFB_DISPLAY#:}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    else
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    fi
    SCENE_PIDS+=($!)
    wait_until 20 grep -q '[0-9]' "$number_file" || { log "Xvfb did not start"; return 1; }
    export DISPLAY=":$(head -1 "$number_file")"
    wait_until 20 xdpyinfo || return 1
    openbox >/dev/null 2>&1 &
    SCENE_PIDS+=($!)
    wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    KEYS_LOG=$SCENE_WORK/keys.log
    "$X11_SCENE_ROOT/build/x11/e2e/xclient" keylog KeyLog "$KEYS_LOG" &
    SCENE_PIDS+=($!)
    wait_until 10 xdotool search --name '^KeyLog$' || { log "the target did not start"; return 1; }
    xdotool windowactivate --sync "$(xdotool search --name '^KeyLog$' | head -1)"
    EVENTS_LOG=$SCENE_WORK/events.log
    "$SCENE_WORK/xmapwatch" "$EVENTS_LOG" &
    SCENE_PIDS+=($!)
    wait_until 5 grep -q '^ready' "$EVENTS_LOG" || { log "xmapwatch did not start"; return 1; }
}

x11_start_tavrin() { # x11_start_tavrin INI
    "$X11_SCENE_ROOT/build/x11/tavrin" /E --ini "$1" >"$SCENE_WORK/tavrin.log" 2>&1 &
    TAVRIN_PID=$!
    SCENE_PIDS+=($TAVRIN_PID)
    wait_until 10 xdotool search --name '^TAVRIN resident$'
}

x11_start_sxhkd() { # x11_start_sxhkd RC
    sxhkd -c "$1" >"$SCENE_WORK/sxhkd.log" 2>&1 &
    SXHKD_PID=$!
    SCENE_PIDS+=($SXHKD_PID)
    sleep 0.5
    kill -0 "$SXHKD_PID" 2>/dev/null
}

# AutoKey writes its settings and sample folders at its first start; those are replaced by what
# WRITER writes into its data folder, and it is started again. Its log: $SCENE_WORK/autokey/log.
x11_start_autokey() { # x11_start_autokey WRITER GRABBED-KEY
    local home=$SCENE_WORK/autokey
    mkdir -p "$home"
    local akenv=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
        NO_AT_BRIDGE=1)
    local lock=$home/.cache/autokey/autokey.pid
    "${akenv[@]}" dbus-run-session -- autokey-gtk --verbose >"$home/first.log" 2>&1 &
    local first=$!
    if ! wait_until 30 test -f "$home/.config/autokey/autokey.json" -a -s "$lock"; then
        kill "$first" 2>/dev/null
        return 1
    fi
    sleep 2
    kill "$(cat "$lock")" 2>/dev/null # the lock file names the AutoKey process of that start
    wait "$first" 2>/dev/null
    rm -f "$lock"
    local data=$home/.config/autokey/data
    rm -rf "${data:?}"/*
    "$1" "$data"
    "${akenv[@]}" dbus-run-session -- autokey-gtk --verbose >"$home/log" 2>&1 &
    SCENE_PIDS+=($!)
    wait_until 30 grep -q "Grabbing hotkey: \[\] '$2'" "$home/log" || return 1
    AUTOKEY_PID=$(cat "$lock")
}

x11_scene_teardown() {
    local i pid
    [ -n "${AUTOKEY_PID:-}" ] && kill "$AUTOKEY_PID" 2>/dev/null
    for ((i = ${#SCENE_PIDS[@]} - 1; i >= 0; i--)); do kill "${SCENE_PIDS[i]}" 2>/dev/null; done
    # What the tools started from the scene's own folder (a session bus, say) ends with them.
    [ -n "${SCENE_WORK:-}" ] && for pid in $(pgrep -f "$SCENE_WORK"); do kill "$pid" 2>/dev/null; done
    [ -n "${SCENE_WORK:-}" ] && [ -z "${KEEP:-}" ] && rm -rf "$SCENE_WORK"
    true
}
