# shellcheck shell=bash
# Wine for the tests: one prefix a target, build/<arch>/wineprefix, with its own HOME in
# build/<arch>/home, no drive Z: and no other way to the machine's files, the null graphics driver and
# no crash dialog. Source common.sh first.

zel2_wine_prefix_recipe="zel2 prefix 2"

# Sets up the environment for target $1 with the build folder $2.
zel2_wine_setup() {
    zel2_wine_arch=$1
    mkdir -p "$2"
    zel2_wine_build=$(cd "$2" && pwd)
    case $1 in
        x86)
            zel2_wine_loader=/usr/lib/wine/wine
            export WINEARCH=win32
            ;;
        x64)
            zel2_wine_loader=/usr/lib/wine/wine64
            export WINEARCH=win64
            ;;
    esac
    [[ -x $zel2_wine_loader ]] || zel2_die "Wine's loader $zel2_wine_loader is missing (packages wine32:i386 and wine64)"
    # The 64-bit server serves both kinds of prefix and runs natively even where 32-bit programs need
    # the emulator.
    WINESERVER=/usr/lib/wine/wineserver64
    [[ -x $WINESERVER ]] || WINESERVER=/usr/lib/wine/wineserver32
    export WINESERVER
    export WINEPREFIX=$zel2_wine_build/wineprefix
    export HOME=$zel2_wine_build/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR
    # No .NET or HTML engine: nothing needs them, and their installers would ask.
    export WINEDLLOVERRIDES="mscoree,mshtml=${ZEL2_WINEDLLOVERRIDES:+;$ZEL2_WINEDLLOVERRIDES}"
    export WINEDEBUG=${WINEDEBUG:--all}
    zel2_wine_mode=native
    if [[ $1 == x86 ]]; then
        if [[ ${ZEL2_FORCE_QEMU:-0} == 1 ]]; then
            zel2_wine_mode=qemu
        else
            local rc=0
            "$zel2_wine_loader" --version >/dev/null 2>&1 || rc=$?
            case $rc in
                0) ;;
                126) zel2_wine_mode=qemu ;; # Exec format error: this kernel runs no 32-bit programs
                *) zel2_die "Wine's 32-bit loader does not start ($zel2_wine_loader --version exits with $rc)" ;;
            esac
        fi
        if [[ $zel2_wine_mode == qemu ]]; then
            local out
            out=$(ZEL2_CACHE_DIR=$zel2_cache "$zel2_root/scripts/deps" x86 qemu) || exit 1
            zel2_wine_qemu=${out#qemu=}/bin/qemu-i386
        fi
    fi
}

# Runs Wine's loader with the given arguments, in this process. 32-bit programs run under QEMU where
# the kernel cannot run them: QEMU is registered for 32-bit ELF files in a private namespace, which
# changes nothing outside the command.
zel2_wine_exec() {
    if [[ $zel2_wine_mode == native ]]; then
        exec "$zel2_wine_loader" "$@"
    fi
    # shellcheck disable=SC2016
    ZEL2_QEMU=$zel2_wine_qemu exec unshare --user --map-current-user --keep-caps --mount bash -c '
        mount -t binfmt_misc none /proc/sys/fs/binfmt_misc || exit 125
        printf "%s" ":i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$ZEL2_QEMU:F" \
            >/proc/sys/fs/binfmt_misc/register || exit 125
        unset ZEL2_QEMU
        exec "$@"' _ "$zel2_wine_loader" "$@"
}

zel2_wine() { (zel2_wine_exec "$@"); }

zel2_wine_describe() {
    if [[ $zel2_wine_mode == qemu ]]; then
        echo "32-bit Wine under QEMU user-mode emulation"
    elif [[ $zel2_wine_arch == x86 ]]; then
        echo "32-bit Wine, run directly"
    else
        echo "64-bit Wine"
    fi
}

# Makes the prefix, once; a half-made one is made again.
zel2_wine_prefix_ensure() {
    local stamp=$WINEPREFIX/.zel2-ready want
    want="$zel2_wine_prefix_recipe; $("$WINESERVER" --version 2>&1 | head -n 1)"
    if [[ -f $stamp && $(<"$stamp") == "$want" ]]; then
        zel2_wine_prefix_check
        return
    fi
    mkdir -p "$zel2_wine_build"
    local lock log=$zel2_wine_build/wineprefix.log
    # No debugger either: with none that starts, a crash ends the program at once, its exception code
    # the exit status (with Wine's debugger the status was sometimes 0).
    local aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
    exec {lock}>"$zel2_wine_build/wineprefix.lock"
    flock "$lock"
    if [[ ! -f $stamp || $(<"$stamp") != "$want" ]]; then
        zel2_say "$zel2_wine_arch: making the Wine prefix ${WINEPREFIX#"$zel2_root"/} ($(zel2_wine_describe); log: ${log#"$zel2_root"/})"
        "$WINESERVER" -k >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX" "$HOME"
        mkdir -p "$HOME"
        (
            zel2_wine wineboot.exe --init &&
                "$WINESERVER" -w &&
                cd "$WINEPREFIX/drive_c" &&
                zel2_wine reg.exe add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f &&
                zel2_wine reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
                zel2_wine reg.exe add "$aedebug" /v Auto /d 1 /f &&
                zel2_wine reg.exe add "$aedebug" /v Debugger /d "" /f &&
                { "$WINESERVER" -k || true; } &&
                "$WINESERVER" -w
        ) </dev/null >"$log" 2>&1 || zel2_die "making the Wine prefix $WINEPREFIX failed; see $log"
        zel2_wine_prefix_check
        printf '%s\n' "$want" >"$stamp"
    fi
    exec {lock}>&-
}

# The prefix may reach no file outside the build folder. Its only drive is C:, and F: while
# wine-run-full-disk lends it its small disk (ZEL2_WINE_FULL_DISK, a folder of the build).
zel2_wine_prefix_check() {
    local entry target
    [[ -d $WINEPREFIX/drive_c ]] || zel2_die "the Wine prefix $WINEPREFIX has no drive C:"
    for entry in "$WINEPREFIX"/dosdevices/*; do
        [[ ${entry##*/} == c: ]] || rm -f "$entry"
    done
    if [[ -n ${ZEL2_WINE_FULL_DISK:-} ]]; then
        [[ $ZEL2_WINE_FULL_DISK == "$zel2_wine_build"/* ]] ||
            zel2_die "the full disk $ZEL2_WINE_FULL_DISK lies outside the build folder"
        ln -s "$ZEL2_WINE_FULL_DISK" "$WINEPREFIX/dosdevices/f:"
    fi
    while IFS= read -r entry; do
        target=$(readlink -f "$entry" || true)
        [[ $target == "$zel2_wine_build"/* ]] ||
            zel2_die "the Wine prefix links outside the build folder: $entry -> $target"
    done < <(find "$WINEPREFIX" "$HOME" -type l)
}

# The ids of the Wine processes (loader, server or emulator) whose environment names this prefix.
zel2_wine_prefix_pids() {
    local environ pid exe
    while IFS= read -r environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
        [[ ${exe##*/} == wine* || ${exe##*/} == qemu* ]] && printf '%s %s\n' "$pid" "${exe##*/}"
    done < <(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null)
}

# The id of the prefix's running server, or nothing. A server that died leaves its socket behind,
# so the process is asked for, not the socket.
zel2_wine_server_pid() {
    local pid exe
    while read -r pid exe; do
        [[ $exe != wineserver* ]] || {
            echo "$pid"
            return 0
        }
    done < <(zel2_wine_prefix_pids)
}

# Whether the process $1 runs: a zombie has ended, though it still answers to kill -0.
zel2_process_alive() {
    local stat
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

# Starts the prefix's server and background processes, with their output away from ours: they inherit
# it, and a pipe that stays open would keep CTest waiting. $1 is how long the server stays after its
# last program ends (empty: until zel2_wine_stop).
zel2_wine_start() {
    [[ -z $(zel2_wine_server_pid) ]] || return 0
    "$WINESERVER" "-p${1:-}" </dev/null >/dev/null 2>&1 || true
    (cd "$WINEPREFIX/drive_c" && zel2_wine cmd.exe /c exit) </dev/null >>"$zel2_wine_build/wineprefix.log" 2>&1 ||
        zel2_die "the Wine prefix $WINEPREFIX does not start; see $zel2_wine_build/wineprefix.log"
}

# Stops the prefix's server and every process of the prefix. A process that had not reached the
# server yet when it went (one being started on a busy machine) stays behind without one, or starts
# a server of its own, so the stop waits a while for the server's end and then ends whatever still
# runs in the prefix, by id.
zel2_wine_stop() {
    [[ -d $WINEPREFIX ]] || return 0
    "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w >/dev/null 2>&1 || true
    zel2_wine_end_leftovers
}

# Kills, by id, the Wine processes of this prefix.
zel2_wine_end_leftovers() {
    local round pid exe found
    for round in 1 2 3 4 5; do
        found=()
        while read -r pid exe; do found+=("$pid"); done < <(zel2_wine_prefix_pids)
        [[ ${#found[@]} -gt 0 ]] || return 0
        [[ $round -gt 1 ]] || zel2_say "ending ${#found[@]} Wine processes that outlived the server of ${WINEPREFIX#"$zel2_root"/}"
        kill -KILL "${found[@]}" 2>/dev/null || true
        sleep 0.2
    done
}

# Prints the WINEDLLOVERRIDES list $2 without module $1 in any of its entries ("a,b=n;c=b"), so that
# Wine chooses that module itself.
zel2_wine_drop_override() {
    local entry names mode out=() kept name
    local IFS=';'
    for entry in $2; do
        names=${entry%%=*}
        mode=${entry#"$names"}
        kept=()
        IFS=','
        for name in $names; do
            [[ ${name,,} == "${1,,}" ]] || kept+=("$name")
        done
        IFS=';'
        [[ ${#kept[@]} -eq 0 ]] || out+=("$(IFS=','; echo "${kept[*]}")$mode")
    done
    echo "${out[*]}"
}
