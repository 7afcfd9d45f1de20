# shellcheck shell=bash
# Shared by scripts/test, scripts/deps and the Wine launcher. Source it; it defines functions only
# (and a few variables derived from the environment).

zel2_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
zel2_cache=${ZEL2_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zel2_wmf}
zel2_logs=$zel2_cache/logs

# Progress and errors go to standard error, so that standard output stays usable for results.
zel2_say() { printf '==> %s\n' "$*" >&2; }
zel2_die() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

zel2_check_arch() {
    case $1 in
        x86 | x64) ;;
        *) zel2_die "unknown ZEL2_ARCH '$1': use x86, x64, or leave it unset for both" ;;
    esac
}

zel2_triple() {
    case $1 in
        x86) echo i686-w64-mingw32 ;;
        x64) echo x86_64-w64-mingw32 ;;
    esac
}

zel2_jobs() {
    local n=${ZEL2_JOBS:-}
    [[ -n $n ]] || n=$(nproc 2>/dev/null || echo 4)
    echo "$n"
}

# Runs a command as root: directly when we are root, else through sudo.
zel2_as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        zel2_die "installing packages needs root, and sudo is missing: run as root or install sudo"
    fi
}

# The Debian packages the build and the tests need.
zel2_packages=(
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    wine32:i386 wine64
    cmake ninja-build ccache nasm make clang-format
    googletest dpkg-dev patch xz-utils util-linux
    ffmpeg
    # Wine's own Windows Media reader decodes through GStreamer, in the prefix's own architecture.
    gstreamer1.0-plugins-{base,good,ugly} gstreamer1.0-libav
    gstreamer1.0-plugins-{base,good,ugly}:i386 gstreamer1.0-libav:i386
)

# Fails, naming them, when installing the packages would remove any installed ones: the i386
# libraries must go beside the amd64 ones, never in their place. Says why on standard error.
zel2_refuse_removals() {
    local removed
    removed=$(apt-get -s install --no-install-recommends "$@" 2>/dev/null | sed -n 's/^Remv \([^ ]*\).*/\1/p')
    [[ -n $removed ]] || return 0
    printf 'installing %s would remove %s: not done\n' "$*" "${removed//$'\n'/ }" >&2
    return 1
}

# Installs whatever of zel2_packages is missing. A machine that has them all never reaches apt.
zel2_ensure_packages() {
    local missing=() p status
    if ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386; then
        missing+=(i386-architecture)
    fi
    local -A installed=()
    while read -r p status; do
        [[ $status != ii* ]] || installed[$p]=1
    done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n' "${zel2_packages[@]}" 2>/dev/null || true)
    for p in "${zel2_packages[@]}"; do
        [[ -n ${installed[$p]:-} || -n ${installed[$p:amd64]:-} ]] || missing+=("$p")
    done
    [[ ${#missing[@]} -gt 0 ]] || return 0

    mkdir -p "$zel2_logs"
    local log=$zel2_logs/apt-install.log packages=()
    for p in "${missing[@]}"; do
        [[ $p == i386-architecture ]] || packages+=("$p")
    done
    zel2_say "installing ${missing[*]} (log: $log)"
    {
        if [[ ${missing[0]} == i386-architecture ]]; then
            zel2_as_root dpkg --add-architecture i386
        fi &&
            zel2_as_root env DEBIAN_FRONTEND=noninteractive apt-get update &&
            zel2_refuse_removals "${packages[@]}" &&
            zel2_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
                "${packages[@]}"
    } </dev/null >"$log" 2>&1 || zel2_die "installing packages failed; see $log"
}
