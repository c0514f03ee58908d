# Shared by the scripts: installing what is missing and finding a display.
# Sourced, not run.

# Installs the named Debian packages that are not installed yet, saying which.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The packages the editor itself needs to build and run.
EDITOR_PACKAGES=(cmake g++ make freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri)

# Starts a private Xvfb when no display is set, and stops it on exit.
ensure_display() {
    if [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    local number=99
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
        number=$((number + 1))
    done
    # -noreset: otherwise the server resets whenever its last client leaves,
    # refusing connections meanwhile, as happens between two tests.
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
    local tries=0
    until [ -e "/tmp/.X11-unix/X$number" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "could not start a virtual X server (Xvfb :$number)" >&2
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$number"
    echo "Running under a private virtual X server on $DISPLAY"
}
