# e2e tests of configuration files TAVRIN cannot use, sourced by e2e/run-e2e.sh: it says so at
# start and leaves the file alone, or refuses a /P name longer than it holds.

# Starts TAVRIN on a configuration it cannot read: the message names the file; after OK TAVRIN
# runs without menus; the file is left as it was.
unreadable_config_reported() { # unreadable_config_reported SCREENSHOT: the file is arranged
    start_program "$RUN_DIR" TAVRIN.EXE /E '/PC:\BAD\TAVRIN.INI'
    TAVRIN_PID=$LAST_PID
    local text
    text=$(probe --wait 20 dialog-text TAVRIN) || { echo "no message box"; return 1; }
    case "$text" in
    'C:\BAD\TAVRIN.INI could not be read:'*) ;;
    *) echo "message: $text"; return 1 ;;
    esac
    screenshot "$1"
    probe click TAVRIN 1 >/dev/null # OK
    wait_until 20 probe tavrin hooks || { echo "TAVRIN did not go on"; return 1; }
    close_tavrin
}

test_directory_config_reported() {
    mkdir -p "$WINEPREFIX/drive_c/bad/TAVRIN.INI"
    unreadable_config_reported config-directory || return 1
    [ -d "$WINEPREFIX/drive_c/bad/TAVRIN.INI" ] || { echo "the directory went"; return 1; }
}

test_binary_config_reported() {
    mkdir -p "$WINEPREFIX/drive_c/bad"
    head -c 4096 /dev/urandom >"$WINEPREFIX/drive_c/bad/TAVRIN.INI"
    local before
    before=$(sha256sum <"$WINEPREFIX/drive_c/bad/TAVRIN.INI")
    unreadable_config_reported config-binary || return 1
    [ "$(sha256sum <"$WINEPREFIX/drive_c/bad/TAVRIN.INI")" = "$before" ] ||
        { echo "the file changed"; return 1; }
    [ "$(ls -A "$WINEPREFIX/drive_c/bad")" = "TAVRIN.INI" ] ||
        { echo "left behind: $(ls -A "$WINEPREFIX/drive_c/bad")"; return 1; }
}

test_overlong_config_name_refused() {
    use_config "$CONFIG_EXAMPLE"
    start_program "$RUN_DIR" TAVRIN.EXE /E "/PC:\\$(printf 'A%.0s' {1..300}).INI"
    TAVRIN_PID=$LAST_PID
    local text
    text=$(probe --wait 20 dialog-text TAVRIN) || { echo "no message box"; return 1; }
    [ "$text" = "The configuration file name given with /P is longer than 259 characters. TAVRIN does not start." ] ||
        { echo "message: $text"; return 1; }
    probe click TAVRIN 1 >/dev/null
    wait_exit 20 "$TAVRIN_PID" || { echo "TAVRIN did not end"; return 1; }
}

BAD_FILE_TESTS=(
    directory_config_reported
    binary_config_reported
    overlong_config_name_refused
)
