#!/usr/bin/env bash
# Starts TAVRIN.
#
#   ./run.sh [ARGS...]          on a Linux desktop with an X11 display: builds the native program
#                               (preset x11) and starts build/x11/tavrin, which serves the X11
#                               applications of that desktop (in a Wayland session: XWayland ones)
#   ./run.sh --wine [ARGS...]   builds the Windows program and runs TAVRIN.EXE under Wine, on your
#                               display (or on a virtual X server when there is none)
#
# Without an X display the native program has nothing to serve: ./run.sh then runs TAVRIN.EXE
# under Wine on a virtual X server, as --wine does. Arguments are handed to the program:
# ./run.sh /J for Japanese.
#
# Native: TAVRIN's configuration is ~/.config/tavrin/tavrin.ini ($XDG_CONFIG_HOME), made on the
# first start with menus for xterm and gedit.
# Wine: the prefix is project-local: ${TAVRIN_WINEPREFIX:-~/.local/share/tavrin/wineprefix}.
# TAVRIN's configuration is tavrin.ini in that prefix's Windows directory; on the first run it is
# the worked example, adapted to Wine's notepad (*Notepad: Ctrl+F1 or a right click there).
set -eu

ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ROOT/e2e/lib.sh"

# A display that answers (without xdpyinfo, DISPLAY is trusted: tavrin says when it cannot open it).
have_x_display() {
    [ -n "${DISPLAY:-}" ] && { ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; }
}

# --- The native program -------------------------------------------------------------------------
native_ensure_tools() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v c++ >/dev/null || missing+=(g++)
    for package in libx11-dev libxi-dev libxtst-dev libxft-dev fonts-ipafont-gothic; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2 &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" >&2
}

run_native() {
    native_ensure_tools
    log "Building the native program (cmake --preset x11)"
    (cd "$ROOT" && cmake --preset x11 >/dev/null && cmake --build --preset x11 -j4 >/dev/null) || {
        log "The x11 build failed:"
        (cd "$ROOT" && cmake --build --preset x11 2>&1 | tail -30) >&2
        exit 1
    }
    if [ "${XDG_SESSION_TYPE:-}" = wayland ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        log "A Wayland session: TAVRIN serves only the XWayland applications (GDK_BACKEND=x11,"
        log "QT_QPA_PLATFORM=xcb, MOZ_ENABLE_WAYLAND=0), and only while one of them has the focus."
    fi
    command -v zenity >/dev/null || command -v yad >/dev/null || command -v kdialog >/dev/null ||
        log "No file chooser (zenity, yad or kdialog): the item editor's Exec button needs one."
    command -v xdg-open >/dev/null || log "No xdg-open (xdg-utils): Help cannot open the help pages."
    log "TAVRIN's configuration: ${XDG_CONFIG_HOME:-$HOME/.config}/tavrin/tavrin.ini"
    log "Starting build/x11/tavrin $* on $DISPLAY — Ctrl+C or kill ends it."
    exec "$ROOT/build/x11/tavrin" "$@"
}

# --- Which program ---------------------------------------------------------------------------------
if [ "${1:-}" = --wine ]; then
    shift
elif [ "$(uname -s)" = Linux ] && have_x_display; then
    run_native "$@"
else
    log "No X display: running TAVRIN.EXE under Wine on a virtual X server (./run.sh --wine)."
fi

# --- The Windows program under Wine ---------------------------------------------------------------
e2e_ensure_tools
log "Building the Windows program (cmake --preset windows)"
e2e_build

export WINEPREFIX=${TAVRIN_WINEPREFIX:-$HOME/.local/share/tavrin/wineprefix}
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "Creating the Wine prefix $WINEPREFIX (once)"
    mkdir -p "$WINEPREFIX"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# Marlett and Tahoma for the title bars, Liberation Sans as Arial, Japanese faces (e2e/lib.sh);
# also for a prefix made before the fonts were given.
if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
    log "Giving the Wine prefix its fonts"
    e2e_prefix_fonts
fi

CONFIG="$WINEPREFIX/drive_c/windows/tavrin.ini"
if [ ! -f "$CONFIG" ]; then
    cp "$ROOT/e2e/configs/example.ini" "$CONFIG"
    log "Installed the example configuration."
fi
log "TAVRIN's configuration: $CONFIG"
log "(tavrinctl reads the same file by default: build/native/tavrinctl apps)"

# TAVRIN speaks the language of WIN.INI [intl] iCountry (81 or none: Japanese). A new prefix has
# none, so it gets the one of the user's locale; edit it, or start with /E or /J, to choose.
WIN_INI="$WINEPREFIX/drive_c/windows/win.ini"
if ! grep -qi '^iCountry=' "$WIN_INI" 2>/dev/null; then
    case "${LC_ALL:-${LANG:-}}" in
    ja*) country=81 ;;
    *) country=1 ;;
    esac
    printf '\r\n[intl]\r\niCountry=%s\r\n' "$country" >>"$WIN_INI"
    log "WIN.INI [intl] iCountry=$country"
fi

XVFB_PID=""
DESKTOP=()
if ! have_x_display; then
    e2e_start_xvfb
    XVFB_PID=$E2E_XVFB_PID
    # No window manager there: a Wine virtual desktop gives the windows their frames.
    DESKTOP=(explorer "/desktop=tavrin,1024x768")
    log "No display: running on the virtual X server $DISPLAY (screenshot: import -window root x.png)"
fi
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; true' EXIT

cd "$E2E_DIST"
log "Starting TAVRIN.EXE $* — it runs as an icon; Close on its menu ends it."
wine "${DESKTOP[@]}" TAVRIN.EXE "$@"
