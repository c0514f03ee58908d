# Shared by the scripts: installing what is missing and finding a display.
# Sourced, not run.

# What the Debian packages the scripts use are called elsewhere; a name not
# listed is the same there. Empty: that system has no such package.
declare -A FEDORA_NAMES=(
    [g++]=gcc-c++ [freeglut3-dev]=freeglut-devel [libglu1-mesa-dev]=mesa-libGLU-devel
    [libgl1-mesa-dri]=mesa-dri-drivers [libgtest-dev]=gtest-devel [libboost-dev]=boost-devel
    [librapidcheck-dev]=rapidcheck-devel [libx11-dev]=libX11-devel [libxtst-dev]=libXtst-devel
    [xvfb]=xorg-x11-server-Xvfb [xauth]=xorg-x11-xauth [x11-utils]=xprop [clang-tidy]=clang-tools-extra
    [libbenchmark-dev]=google-benchmark-devel [imagemagick]=ImageMagick [librsvg2-bin]=librsvg2-tools
    [desktop-file-utils]=desktop-file-utils [man-db]=man-db [dpkg-dev]=dpkg-dev [lintian]=
    [g++-mingw-w64-x86-64]=mingw64-gcc-c++ [binutils-mingw-w64-x86-64]=mingw64-binutils
    [wine64]=wine [debian-keyring]= [icoutils]=icoutils [wixl]=msitools [chromium]=chromium
    [firefox-esr]=firefox [emscripten]=emscripten [xdotool]=xdotool [nodejs]=nodejs [npm]=npm [node-terser]=)
declare -A ARCH_NAMES=(
    [g++]=gcc [freeglut3-dev]=freeglut [libglu1-mesa-dev]=glu [libgl1-mesa-dri]=mesa
    [libgtest-dev]=gtest [libboost-dev]=boost [librapidcheck-dev]= [libx11-dev]=libx11
    [libxtst-dev]=libxtst [xvfb]=xorg-server-xvfb [xauth]=xorg-xauth [x11-utils]=xorg-xprop
    [clang-tidy]=clang [libbenchmark-dev]=benchmark [librsvg2-bin]=librsvg [dpkg-dev]=dpkg [lintian]=
    [g++-mingw-w64-x86-64]=mingw-w64-gcc [binutils-mingw-w64-x86-64]=mingw-w64-binutils
    [wine64]=wine [debian-keyring]= [imagemagick]=imagemagick [icoutils]=icoutils [wixl]=msitools
    [firefox-esr]=firefox [nodejs]=nodejs [npm]=npm [node-terser]=terser)
declare -A OPENSUSE_NAMES=(
    [g++]=gcc-c++ [freeglut3-dev]=freeglut-devel [libglu1-mesa-dev]=glu-devel
    [libgl1-mesa-dri]=Mesa-dri [libgtest-dev]=googletest-devel [libboost-dev]=boost-devel
    [librapidcheck-dev]= [libx11-dev]=libX11-devel [libxtst-dev]=libXtst-devel
    [xvfb]=xorg-x11-server-Xvfb [x11-utils]=xprop [clang-tidy]=clang-tools
    [libbenchmark-dev]=benchmark-devel [imagemagick]=ImageMagick [librsvg2-bin]=rsvg-convert
    [dpkg-dev]=dpkg [lintian]= [g++-mingw-w64-x86-64]=mingw64-cross-gcc-c++
    [binutils-mingw-w64-x86-64]=mingw64-cross-binutils [wine64]=wine [debian-keyring]= [icoutils]=icoutils
    [wixl]=msitools [firefox-esr]=MozillaFirefox [nodejs]=nodejs20 [npm]=npm20 [qemu-user]=qemu-linux-user
    [node-terser]=)

# Prints the named Debian packages under another system's names.
other_names() {
    local -n names=$1
    shift
    local package
    local listed=()
    for package in "$@"; do
        if [ -v "names[$package]" ]; then
            [ -n "${names[$package]}" ] && listed+=("${names[$package]}")
        else
            listed+=("$package")
        fi
    done
    echo "${listed[*]}"
}

# Installs the named Debian packages that are not installed yet, saying which.
# Without apt-get and dpkg-query, stops and names what to install instead.
ensure_packages() {
    if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
        if [ "${HERMITE_SKIP_PACKAGE_CHECK:-}" = 1 ]; then
            return 0
        fi
        {
            echo "$(basename "$0") installs what it needs with Debian's apt-get and dpkg-query, and this system has neither."
            echo "Install these packages with your system's package manager:"
            echo "  Fedora:   sudo dnf install $(other_names FEDORA_NAMES "$@")"
            echo "  Arch:     sudo pacman -S --needed $(other_names ARCH_NAMES "$@")"
            echo "  openSUSE: sudo zypper install $(other_names OPENSUSE_NAMES "$@")"
            echo "then run it again with HERMITE_SKIP_PACKAGE_CHECK=1 to skip this check."
        } >&2
        exit 1
    fi
    missing_packages "$@" || return 0
    # Scripts side by side (scripts/test.sh) install one at a time: apt
    # refuses a second at once. What another one installed meanwhile is
    # looked for again inside the lock.
    local lock="${TMPDIR:-/tmp}/hermite-editor-packages.lock"
    (
        flock 9
        missing_packages "$@" || exit 0
        echo "Installing missing Debian packages: ${MISSING_PACKAGES[*]}"
        local sudo=()
        if [ "$(id -u)" -ne 0 ]; then
            sudo=(sudo)
        fi
        "${sudo[@]}" apt-get update -q
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
            -o DPkg::Lock::Timeout=600 "${MISSING_PACKAGES[@]}"
    ) 9>>"$lock"
}

# Sets MISSING_PACKAGES to those named that are not installed; fails when
# there are none.
missing_packages() {
    MISSING_PACKAGES=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            MISSING_PACKAGES+=("$package")
        fi
    done
    [ "${#MISSING_PACKAGES[@]}" -gt 0 ]
}

# The plain build with its tests, which several scripts use (the Linux
# build beside theirs, the tests' own tools), configured and built under a
# lock: scripts side by side (scripts/test.sh) never regenerate or build
# it at once.
build_test_tree() {
    mkdir -p build
    flock build/.build.lock bash -c \
        'cmake -S . -B build -DBUILD_TESTING=ON -DHERMITE_REQUIRE_TESTS=ON >/dev/null && cmake --build build -j"$(nproc)"'
}

# The packages the editor itself needs to build and run; the SVG renderer and
# ImageMagick turn the icon into the one the window shows.
EDITOR_PACKAGES=(cmake g++ make freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev librsvg2-bin imagemagick)
# And what its test build needs besides.
TEST_PACKAGES=(libgtest-dev libboost-dev librapidcheck-dev libx11-dev libxtst-dev xvfb xauth x11-utils
    clang-tidy cppcheck)
# What builds the web page: Debian's Emscripten, Node.js, the icon's SVG
# renderer, and terser (node-terser), which makes the page's scripts light
# (cmake/web-minify.cjs; the build stops without it).
WEB_PACKAGES=(cmake make emscripten nodejs node-terser librsvg2-bin)
# The three engines the page is proved and measured in: Chromium, Firefox ESR,
# and WebKitGTK's MiniBrowser with its WebDriver, driven by real X input on a
# D-Bus session of its own.
BROWSER_PACKAGES=(chromium firefox-esr libwebkit2gtk-4.1-0 webkit2gtk-driver xdotool dbus-daemon)

# Processes started here (virtual X servers, window managers), stopped on exit.
# A script adds its own clean-up commands to EXIT_COMMANDS; they run first.
BACKGROUND_PIDS=()
EXIT_COMMANDS=()
clean_up() {
    local command
    for command in "${EXIT_COMMANDS[@]}"; do
        eval "$command" || true
    done
    local pid
    for pid in "${BACKGROUND_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap clean_up EXIT

# Starts a virtual X server of our own and sets PRIVATE_DISPLAY to it. The
# server takes the first free display number itself (-displayfd), so that
# several started at once never pick the same one.
start_private_display() {
    local numbers
    numbers=$(mktemp)
    # -noreset: otherwise the server resets whenever its last client leaves,
    # refusing connections meanwhile, as happens between two tests.
    Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$numbers" >/dev/null 2>&1 &
    BACKGROUND_PIDS+=("$!")
    wait_until_ready "$!" "a virtual X server (Xvfb)" test -s "$numbers"
    PRIVATE_DISPLAY=":$(head -n 1 "$numbers")"
    rm -f "$numbers"
    wait_until_ready "$!" "a virtual X server (Xvfb $PRIVATE_DISPLAY)" test -e "/tmp/.X11-unix/X${PRIVATE_DISPLAY#:}"
}

# Starts a D-Bus session bus of our own and sets PRIVATE_BUS to its address:
# what the browsers on our display get in place of one autolaunched on it
# (dbus-x11), which would outlive the tests.
start_private_bus() {
    local address
    address=$(mktemp)
    dbus-daemon --session --nofork --print-address=3 3>"$address" >/dev/null 2>&1 &
    BACKGROUND_PIDS+=("$!")
    wait_until_ready "$!" "a D-Bus session (dbus-daemon)" test -s "$address"
    PRIVATE_BUS=$(head -n 1 "$address")
    rm -f "$address"
}

# Sets DISPLAY for tests that open windows: a private virtual X server, even
# on a desktop, so that no test moves the person's pointer, clicks into their
# session or reads windows that others may cover. HERMITE_TEST_DISPLAY=:0
# runs them on that display instead, to watch them.
use_test_display() {
    if [ -n "${HERMITE_TEST_DISPLAY:-}" ]; then
        export DISPLAY=$HERMITE_TEST_DISPLAY
        echo "Running the tests on $DISPLAY as asked: they move its pointer and click in it"
        return 0
    fi
    start_private_display
    export DISPLAY=$PRIVATE_DISPLAY
    echo "Running under a private virtual X server on $DISPLAY"
}

# Starts openbox on the given display and waits until it manages windows.
start_window_manager() {
    local display=$1
    DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
    BACKGROUND_PIDS+=("$!")
    wait_until_ready "$!" "the window manager (openbox on $display)" window_manager_running "$display"
}

window_manager_running() {
    DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Waits up to 30 s for a started process to be ready, as the command after
# its pid and name tells; fails at once if the process ends first.
wait_until_ready() {
    local pid=$1
    local name=$2
    shift 2
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "could not start $name" >&2
            return 1
        fi
        sleep 0.1
    done
}

# apt with its own sources, lists, cache and dpkg status under the folder
# given first, so nothing of the system's apt or dpkg configuration changes:
#   private_apt_setup <folder> deb|deb-src   copies the machine's own Debian
#                                            sources as that type of entry
#   private_apt <folder> <apt-get arguments...>
# apt checks release signatures and file hashes as for any package.
private_apt_setup() {
    local root=$1 type=$2
    rm -rf "$root"
    mkdir -p "$root/sources.list.d" "$root/lists/partial" "$root/cache/archives/partial" "$root/download"
    : >"$root/status"
    if [ -f /etc/apt/sources.list ]; then
        sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" /etc/apt/sources.list >"$root/sources.list"
    else
        : >"$root/sources.list"
    fi
    local file
    for file in /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" "$file" >"$root/sources.list.d/$(basename "$file")"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed "s/^Types:.*/Types: $type/" "$file" >"$root/sources.list.d/$(basename "$file")"
    done
    # apt downloads as its own unprivileged user where it can.
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
        chown -R _apt "$root/download" "$root/cache/archives"
    fi
}

private_apt() {
    local root=$1
    shift
    apt-get -q \
        -o Dir::Etc::SourceList="$root/sources.list" \
        -o Dir::Etc::SourceParts="$root/sources.list.d" \
        -o Dir::State::Lists="$root/lists" \
        -o Dir::State::status="$root/status" \
        -o Dir::Cache="$root/cache" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
        -o Debug::NoLocking=true \
        "$@"
}

# For scripts that can stop after building: sets BUILD_ONLY from the
# arguments, or says how to call the script.
parse_build_only() {
    BUILD_ONLY=false
    case "${1:-}" in
    "") ;;
    --build-only) BUILD_ONLY=true ;;
    *)
        echo "usage: bash scripts/$(basename "$0") [--build-only]" >&2
        exit 2
        ;;
    esac
}

# Seconds as m:ss.
minutes() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# The web runs' times that scripts/web-group.sh appended to the file given
# (a line each: group, engine, seconds, passed or failed), as a table of
# groups by engines, with their sum. Prints nothing for a missing file, and
# never fails.
print_web_times() {
    local file=$1
    [ -s "$file" ] || return 0
    echo "== Web runs (m:ss)"
    awk -F'\t' '
        function clock(s) { return sprintf("%d:%02d", int(s / 60), s % 60) }
        {
            if (!($1 in seen)) { seen[$1] = 1; groups[++n] = $1 }
            cell[$1, $2] = clock($3) ($4 == "passed" ? "" : " " $4)
            total += $3
        }
        END {
            split("chromium firefox webkit -", engines, " ")
            printf "  %-14s %12s %12s %12s %12s\n", "group", "chromium", "firefox", "webkit", "no browser"
            for (i = 1; i <= n; i++) {
                line = sprintf("  %-14s", groups[i])
                for (j = 1; j <= 4; j++) line = line sprintf(" %12s", ((groups[i], engines[j]) in cell) ? cell[groups[i], engines[j]] : "")
                print line
            }
            printf "  %-14s %12s (the runs one after another; side by side they take less)\n", "sum", clock(total)
        }' "$file" || true
}

# What a script built and then proved, recorded for scripts/release.sh:
#   built_files <name> <files...>   records the files' digests as they are
#                                   when built, before any test runs
#   proved <name>                   once every test passed: the record holds
#   still_proved <name>             the record holds and the files are
#                                   still those bytes
# A record is removed when its script starts again, so a failed or
# unfinished run leaves none.
PROOFS_DIR=build/proved
built_files() {
    local name=$1
    shift
    mkdir -p "$PROOFS_DIR"
    rm -f "$PROOFS_DIR/$name.sha256"
    sha256sum -- "$@" >"$PROOFS_DIR/$name.built"
}
proved() {
    mv "$PROOFS_DIR/$1.built" "$PROOFS_DIR/$1.sha256"
}
still_proved() {
    [ -s "$PROOFS_DIR/$1.sha256" ] && sha256sum --quiet --strict -c "$PROOFS_DIR/$1.sha256" >/dev/null 2>&1
}
forget_proof() {
    rm -f "$PROOFS_DIR/$1.sha256" "$PROOFS_DIR/$1.built"
}
