# Helpers of the e2e tests: tools, a throwaway Wine desktop on Xvfb, the probe, waiting.
# Sourced by e2e/run-e2e.sh (and usable from run.sh); bash only.

E2E_ROOT=${E2E_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$E2E_ROOT/build/e2e-artifacts}
E2E_DIST=${E2E_DIST:-$E2E_ROOT/dist/windows}
E2E_PROBE=${E2E_PROBE:-$E2E_ROOT/build/windows/e2e/PROBE.EXE}
E2E_PREVIEW=${E2E_PREVIEW:-$E2E_ROOT/build/windows/e2e/PREVIEW.EXE}

log() { printf '%s\n' "$*" >&2; }

# --- Tools --------------------------------------------------------------------------------------
# Installs what is missing with apt-get (one update, then one install).
e2e_ensure_tools() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v c++ >/dev/null || missing+=(g++)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
        command -v x86_64-w64-mingw32-g++ >/dev/null || missing+=(mingw-w64)
    command -v wine >/dev/null || missing+=(wine wine64)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v xdotool >/dev/null || missing+=(xdotool)
    command -v import >/dev/null || missing+=(imagemagick)
    command -v xdpyinfo >/dev/null || missing+=(x11-utils)
    for font in fonts-wine fonts-ipafont-gothic; do
        dpkg -s "$font" >/dev/null 2>&1 || missing+=("$font")
    done
    dpkg -s fonts-liberation >/dev/null 2>&1 || dpkg -s fonts-liberation2 >/dev/null 2>&1 ||
        missing+=(fonts-liberation)
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2 &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q \
            "${missing[@]}" >&2
}

e2e_build() {
    (cd "$E2E_ROOT" && cmake --preset windows >/dev/null &&
        cmake --build --preset windows >/dev/null) || {
        log "The Windows build failed"
        (cd "$E2E_ROOT" && cmake --build --preset windows 2>&1 | tail -30) >&2
        return 1
    }
}

# --- Waiting ----------------------------------------------------------------------------------
# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
# Every limit is multiplied by E2E_TIME_SCALE (default 3): a loaded machine or a slow Wine start
# must not fail a test that only waits for a condition.
wait_until() {
    local limit=$(($1 * ${E2E_TIME_SCALE:-3}))
    shift
    local deadline=$((SECONDS + limit))
    while true; do
        "$@" >/dev/null 2>&1 && return 0
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.2
    done
}

# --- X and Wine -------------------------------------------------------------------------------
# Starts Xvfb on a free display and exports DISPLAY. Xvfb picks the number itself (-displayfd)
# and writes it once it listens: runs that start at the same moment (other checkouts on the same
# machine) must not both take the first number that looked free, or the input of one test lands
# in the other's desktop. XVFB_DISPLAY=N takes display N instead (a range kept for one run).
e2e_start_xvfb() {
    local number_file
    number_file=$(mktemp)
    if [ -n "${XVFB_DISPLAY:-}" ]; then
        echo "${XVFB_DISPLAY#:}" >"$number_file"
        Xvfb ":${XVFB_DISPLAY#:}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    else
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    fi
    E2E_XVFB_PID=$!
    wait_until 20 grep -q '[0-9]' "$number_file" || { log "Xvfb did not start"; rm -f "$number_file"; return 1; }
    export DISPLAY=":$(head -1 "$number_file")"
    rm -f "$number_file"
    wait_until 20 xdpyinfo || { log "Xvfb did not start"; return 1; }
}

# --- Fonts of a prefix --------------------------------------------------------------------------
# The path of one of Wine's own font files (package fonts-wine), or nothing.
e2e_wine_font() {
    local dir
    for dir in /usr/share/wine/fonts /usr/share/wine/wine/fonts \
        /usr/lib/x86_64-linux-gnu/wine/fonts /usr/lib/wine/fonts; do
        [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
    done
    dpkg -L fonts-wine 2>/dev/null | grep -m1 "/$1\$"
}

# Gives the prefix in WINEPREFIX the fonts that make windows look as they do on Windows:
# - Debian's Wine does not load the TrueType fonts of its own data folder, so without copies of
#   Marlett and Tahoma in the prefix every title bar shows "0 1 r" instead of its buttons, and
#   the system menu a stray "r" beside Close;
# - Arial, the English dialogs' font, is Liberation Sans (the same metrics), not a bitmap font;
# - Japanese faces (IPA) stand in for the Japanese dialog font and are linked to the menu and
#   message-box fonts, so Japanese is readable in a prefix of any locale.
e2e_prefix_fonts() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" name file dir
    mkdir -p "$fonts"
    # Not Wine's Tahoma Bold: Wine links the Japanese face only to the Tahoma of tahoma.ttf, so
    # with tahomabd.ttf Japanese captions (bold) showed boxes; without it bold is drawn from it.
    for name in marlett.ttf tahoma.ttf; do
        file=$(e2e_wine_font "$name") && [ -n "$file" ] && cp -f "$file" "$fonts/"
    done
    for dir in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation; do
        ls "$dir"/LiberationSans-*.ttf >/dev/null 2>&1 || continue
        cp -f "$dir"/LiberationSans-*.ttf "$fonts/"
        break
    done
    [ -f "$fonts/marlett.ttf" ] || log "Wine's marlett.ttf was not found (package fonts-wine)"
    [ -f "$fonts/LiberationSans-Regular.ttf" ] ||
        log "LiberationSans-Regular.ttf was not found (package fonts-liberation)"
    local reg="$WINEPREFIX/tavrin-fonts.reg"
    cat >"$reg" <<'EOF'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"Arial"="Liberation Sans"
"MS UI Gothic"="IPAPGothic"
"MS Gothic"="IPAGothic"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Tahoma"=hex(7):69,00,70,00,61,00,67,00,70,00,2e,00,74,00,74,00,66,00,2c,00,49,00,50,00,41,00,50,00,47,00,6f,00,74,00,68,00,69,00,63,00,00,00,00,00
"MS Shell Dlg"=hex(7):69,00,70,00,61,00,67,00,70,00,2e,00,74,00,74,00,66,00,2c,00,49,00,50,00,41,00,50,00,47,00,6f,00,74,00,68,00,69,00,63,00,00,00,00,00
"Microsoft Sans Serif"=hex(7):69,00,70,00,61,00,67,00,70,00,2e,00,74,00,74,00,66,00,2c,00,49,00,50,00,41,00,50,00,47,00,6f,00,74,00,68,00,69,00,63,00,00,00,00,00
EOF
    timeout 60 wine regedit "$reg" >/dev/null 2>&1
    timeout 60 wineserver -w
}

# A fresh Wine prefix whose windows live in a 1024x768 virtual desktop named e2e.
e2e_make_prefix() {
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export TAVRIN_DIAGNOSTICS=1 # lets the probe read TAVRIN's menus (off in normal use)
    mkdir -p "$WINEPREFIX"
    timeout 240 wineboot -i >/dev/null 2>&1
    timeout 120 wineserver -w
    e2e_prefix_fonts
    local reg="$WINEPREFIX/tavrin-e2e.reg"
    cat >"$reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="e2e"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"e2e"="1024x768"
EOF
    timeout 60 wine regedit "$reg" >/dev/null 2>&1
    timeout 60 wineserver -w
}

# The X window of the Wine desktop, which must have the X focus for xdotool's keys.
e2e_desktop_xwindow() { xdotool search --name 'Wine desktop' 2>/dev/null | head -1; }

e2e_focus_desktop() {
    local w
    w=$(e2e_desktop_xwindow)
    [ -n "$w" ] && xdotool windowfocus "$w" 2>/dev/null
    return 0
}

# The probe's own waits (--wait N) are scaled like wait_until's limits. The probe answers 0 or 1
# and prints nothing on stderr; anything else (an unknown command, the probe or Wine failing, a
# wait that gave up before its time) is reported on stderr with what they printed there, so that
# a test that fails on it says why.
probe() {
    local limit=0
    if [ "${1:-}" = "--wait" ]; then
        limit=$(($2 * ${E2E_TIME_SCALE:-3}))
        shift 2
        set -- --wait "$limit" "$@"
    fi
    local errors="${E2E_WORK:-/tmp}/probe-$BASHPID.err" output="${E2E_WORK:-/tmp}/probe-$BASHPID.out"
    local status started=$SECONDS
    wine "$E2E_PROBE" "$@" >"$output" 2>"$errors"
    status=$?
    # Under load Wine's loader now and then dies before the probe runs (glibc's "Inconsistency
    # detected by ld.so", status 127, nothing printed): the probe did nothing, so it runs again.
    if [ "$status" -eq 127 ] && [ ! -s "$output" ] &&
        grep -q 'Inconsistency detected by ld.so' "$errors"; then
        echo "probe $*: Wine's loader died before the probe ran; it runs again" >&2
        wine "$E2E_PROBE" "$@" >"$output" 2>"$errors"
        status=$?
    fi
    # Now and then a waiting probe gives up at once (status 1 within the first second, nothing on
    # stderr, seen in a full run): it did not wait, so it waits again for the time that is left.
    if [ "$status" -eq 1 ] && [ "$limit" -gt 0 ] && [ ! -s "$errors" ] &&
        [ $((SECONDS - started + 1)) -lt "$limit" ]; then
        echo "probe $*: gave up after $((SECONDS - started)) s of $limit; it waits again" >&2
        wine "$E2E_PROBE" --wait "$((limit - (SECONDS - started)))" "${@:3}" >"$output" 2>"$errors"
        status=$?
    fi
    tr -d '\r' <"$output"
    if [ "$status" -gt 1 ] || [ -s "$errors" ] ||
        { [ "$status" -eq 1 ] && [ $((SECONDS - started + 1)) -lt "$limit" ]; }; then
        echo "probe $*: exit status $status after $((SECONDS - started)) s, at $(date +%T)" >&2
        head -c 2000 "$errors" | sed 's/^/    /' >&2
    fi
    rm -f "$errors" "$output"
    return "$status"
}

screenshot() { import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null || true; }

# True when a new capture of the screen part GEOMETRY into NOW equals the one before (BEFORE).
screen_part_settled() {
    mv -f "$2" "$3" 2>/dev/null
    import -window root -crop "$1" +repage "ppm:$2" 2>/dev/null && cmp -s "$2" "$3"
}

# screenshot_of NAME LEFT TOP RIGHT BOTTOM: that part of the screen once it has stopped changing
# (Wine paints through X asynchronously); fails when it keeps changing.
screenshot_of() {
    local name=$1 geometry="$(($4 - $2))x$(($5 - $3))+$2+$3" status=0
    local now="$E2E_ARTIFACTS/.$name.now.ppm" before="$E2E_ARTIFACTS/.$name.before.ppm"
    wait_until 10 screen_part_settled "$geometry" "$now" "$before" &&
        convert "ppm:$now" "$E2E_ARTIFACTS/$name.png" || status=1
    rm -f "$now" "$before"
    return $status
}

# --- Programs ---------------------------------------------------------------------------------
# start_program DIR EXE ARGS...: starts a Windows program in DIR; its PID is in LAST_PID, and what
# Wine says of it on stderr (its errors) goes to LAST_ERRORS, for a report when it shows nothing.
start_program() {
    local dir=$1 exe=$2
    shift 2
    LAST_ERRORS=$(mktemp "${E2E_WORK:-/tmp}/program.XXXXXX")
    (cd "$dir" && WINEDEBUG=err+all,fixme-all exec wine "$exe" "$@" >/dev/null 2>"$LAST_ERRORS") &
    LAST_PID=$!
}

# The session's desktop, before any program of a test. The first process of a Wine session that
# needs a desktop starts explorer.exe for it and waits for it only ten seconds; on a loaded
# machine explorer can take longer, and that process then makes the desktop window itself: a
# desktop without explorer, in which the windows of the session are not shown (the program, or a
# probe started beside it, waits the whole test in vain). Started alone and waited for, explorer
# makes the desktop every program of the test then finds. The session's server stays until the
# scene ends (wineserver -k): with only explorer left it would otherwise end the session.
e2e_desktop_ready() { [ -n "$(e2e_desktop_xwindow)" ] && wine "$E2E_PROBE" windows >/dev/null 2>&1; }
e2e_start_desktop() {
    wineserver -p
    (exec wine explorer.exe /desktop=e2e,1024x768 >/dev/null 2>&1) &
    wait_until 40 e2e_desktop_ready || { log "the Wine desktop did not come up"; return 1; }
}

# The centre of a window, from the probe: "x y".
window_centre() {
    local rect
    rect=$(probe rect "$1") || return 1
    set -- $rect
    echo "$(((${1} + ${3}) / 2)) $(((${2} + ${4}) / 2))"
}

# True while the process of PID runs.
running() { kill -0 "$1" 2>/dev/null; }

# wait_exit SECONDS PID: waits for the process to end; its exit code is in EXIT_CODE.
wait_exit() {
    local limit=$1 pid=$2
    wait_until "$limit" bash -c "! kill -0 $pid 2>/dev/null" || return 1
    wait "$pid" 2>/dev/null
    EXIT_CODE=$?
    return 0
}
