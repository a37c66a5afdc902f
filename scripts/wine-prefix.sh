# Sourced by the scripts that run the Windows programs under Wine (scripts/test-windows.sh,
# scripts/screenshots.sh --windows): the Russian locale and Wine prefixes of the build tree's own,
# so that nothing on the machine changes.

# kormalt_wine_locale <build folder>: compiles ru_RU.UTF-8 into <build folder>/locale once and
# makes it the locale of the programs started from here on. Wine takes its ANSI code page (1251)
# and its message language from it, and needs it to be a real locale so that it still passes
# file names to Linux as UTF-8.
kormalt_wine_locale() {
    local locales="$1/locale"
    if [[ ! -f "$locales/ru_RU.UTF-8/LC_CTYPE" ]]; then
        mkdir -p "$locales"
        localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8" || true
        if [[ ! -f "$locales/ru_RU.UTF-8/LC_CTYPE" ]]; then
            echo "wine: could not compile the ru_RU.UTF-8 locale" >&2
            return 1
        fi
    fi
    export LOCPATH="$locales"
    # The calling shell itself cannot switch to the new locale (it read LOCPATH at its start);
    # the programs it starts can, so its warning is noise.
    { export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8; } 2>/dev/null
}

# kormalt_wine_prefix <prefix folder> [dots per inch] [made copy]: makes the 64-bit prefix the
# first time, with Tahoma (Wine's own, package fonts-wine), which a fresh prefix lacks and the
# program's skin asks for first; sets the display's dots per inch (96 is 100 %, 144 is 150 %).
# Exports WINEPREFIX and the settings every run needs; returns once the prefix's server has ended.
# With a third folder, a prefix is copied from there when that holds one, and a newly made prefix
# is copied there as it comes from wineboot: making a prefix takes half a minute of processor time,
# copying it a few seconds.
kormalt_wine_prefix() {
    local prefix="$1" dpi="${2:-96}" made="${3:-}"
    export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
    # No Mono or Gecko installer prompts.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        rm -rf "$WINEPREFIX"
        if [[ -n "$made" && -f "$made/system.reg" ]]; then
            cp -a "$made" "$WINEPREFIX"
        else
            # No window system while the prefix is made, even where a display is set.
            DISPLAY='' wine wineboot --init >/dev/null 2>&1 || true
            wineserver -w
            if [[ -n "$made" && -f "$WINEPREFIX/system.reg" ]]; then
                rm -rf "$made"
                cp -a "$WINEPREFIX" "$made.part" && mv "$made.part" "$made"
            fi
        fi
    fi
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [[ ! -f "$fonts/tahoma.ttf" ]]; then
        if ! compgen -G "/usr/share/wine/fonts/tahoma*.ttf" >/dev/null; then
            echo "wine: /usr/share/wine/fonts/tahoma.ttf is missing; scripts/setup.sh installs it" >&2
            return 1
        fi
        mkdir -p "$fonts"
        cp /usr/share/wine/fonts/tahoma*.ttf "$fonts/"
    fi
    DISPLAY='' wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1
    # The set-up's server and its desktop, made without a window system, must be gone before a
    # program that is to show its windows starts.
    wineserver -w
}

# kormalt_start_xvfb <width>x<height> <dots per inch>: a virtual X display of its own for the
# programs started from here on (DISPLAY), until kormalt_stop_xvfb.
kormalt_start_xvfb() {
    local numberfile
    numberfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "$1x24" -dpi "$2" -nolisten tcp 3>"$numberfile" 2>/dev/null &
    KORMALT_XVFB_PID=$!
    for _ in $(seq 100); do
        [[ -s "$numberfile" ]] && break
        sleep 0.1
    done
    if [[ ! -s "$numberfile" ]]; then
        echo "wine: the virtual X display did not start" >&2
        rm -f "$numberfile"
        return 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$numberfile")"
    rm -f "$numberfile"
}

kormalt_stop_xvfb() {
    if [[ -n "${KORMALT_XVFB_PID:-}" ]]; then
        kill "$KORMALT_XVFB_PID" 2>/dev/null || true
        wait "$KORMALT_XVFB_PID" 2>/dev/null || true
        KORMALT_XVFB_PID=
    fi
    unset DISPLAY
}

# kormalt_wineserver_pid: the process id of the running server of $WINEPREFIX, if any.
kormalt_wineserver_pid() {
    local pid
    for pid in $(pgrep -x "wineserver(64)?" || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
            return 0
        fi
    done
}
