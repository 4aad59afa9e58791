#!/usr/bin/env bash
# Runs xrender_demo on a throwaway Xvfb display, with openbox as its window manager when there is
# one (message boxes then have their title bar), and keeps the screenshots in build/artifacts/xrender.
#   tools/xrender_demo/run-demo.sh [BUILD_DIR]     (default build/native)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/native}
out=build/artifacts/xrender
demo=$build/xrender_demo
[ -x "$demo" ] || { echo "no $demo: build it first (it needs libx11-dev and libxft-dev)" >&2; exit 2; }
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v import >/dev/null || need+=(imagemagick)
command -v xdpyinfo >/dev/null || need+=(x11-utils)
fc-list | grep IPAGothic >/dev/null || need+=(fonts-ipafont-gothic)
fc-list | grep "Liberation Sans" >/dev/null || need+=(fonts-liberation) # Arial of the dialogs
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing ${need[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
mkdir -p "$out"

# Xvfb picks a free display itself and writes its number to fd 3; with TAVRIN_E2E_DISPLAY_BASE=N
# set (as for e2e/run-x11-e2e.sh), the first free one from N to N+49.
number_file=$(mktemp)
if [ -z "${TAVRIN_E2E_DISPLAY_BASE:-}" ]; then
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb=$!
else
    xvfb=
    for ((number = TAVRIN_E2E_DISPLAY_BASE; number < TAVRIN_E2E_DISPLAY_BASE + 50; number++)); do
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        Xvfb ":$number" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        for _ in $(seq 100); do
            kill -0 "$xvfb" 2>/dev/null || break
            DISPLAY=:$number xdpyinfo >/dev/null 2>&1 && break
            sleep 0.05
        done
        if kill -0 "$xvfb" 2>/dev/null; then
            echo "$number" >"$number_file"
            break
        fi
        xvfb=
    done
fi
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -f "$number_file"
}
trap cleanup EXIT
for _ in $(seq 200); do grep -q '[0-9]' "$number_file" && break; sleep 0.05; done
grep -q '[0-9]' "$number_file" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(tr -dc 0-9 <"$number_file")
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    # openbox owns the screen once it has set its supporting-WM property.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
fi
"$demo" --out "$out"
