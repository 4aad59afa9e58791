#!/usr/bin/env bash
# Builds the Windows program and runs TAVRIN.EXE under Wine, on your display (or on a virtual X
# server when there is none). Arguments are handed to TAVRIN.EXE: ./run.sh /J for Japanese.
#
# The Wine prefix is project-local: ${TAVRIN_WINEPREFIX:-~/.local/share/tavrin/wineprefix}.
# TAVRIN's configuration is tavrin.ini in that prefix's Windows directory; on the first run it is
# the worked example, adapted to Wine's notepad (*Notepad: Ctrl+F1 or a right click there).
set -eu

ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ROOT/e2e/lib.sh"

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
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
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
