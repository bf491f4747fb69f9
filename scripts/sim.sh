#!/usr/bin/env bash
# Builds the application with the simulated processor in place of the USB
# device and starts it, so every window can be tried without a processor.
# Without a display it runs offscreen; then
#   bash scripts/sim.sh --screenshot main.png
# writes the main window, linked to the simulator, to main.png and ends.
# The options are the test program's (--help lists them).
#
# stdout is the test program's alone (--list, --drive and the like are read
# by scripts): the build's output goes to build-sim/build.log, and only a
# failed build shows it, on stderr.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-sim"
. "$root/scripts/deps.sh"
sontrix_install_deps $SONTRIX_SIM_PACKAGES >&2
# Configured once: the build itself configures again when a CMakeLists changed.
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "Building the test program in build-sim/ (output in build-sim/build.log)" >&2
    mkdir -p "$build"
    if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSONTRIX_TESTS=ON >"$build/build.log" 2>&1; then
        cat "$build/build.log" >&2
        rm -f "$build/CMakeCache.txt" # configured again next time
        exit 1
    fi
fi
program="$build/tests/app/sontrix_sim"
stamp="$build/built.stamp"
# Built again only when a source, form, resource or build file (or a folder
# of them: a file added or removed) is newer than the last good build: even
# with nothing to do, the build's checks take seconds.
sources_changed() {
    [ -x "$program" ] && [ -f "$stamp" ] || return 0
    local newer
    newer="$(cd "$root" && find CMakeLists.txt device controls mainwindow panels dialogs forms resources tools tests \
        -newer "$stamp" -print -quit 2>/dev/null)"
    [ -n "$newer" ]
}
if sources_changed; then
    # Stamped at the start: a file changed during the build counts next time.
    touch "$stamp.new"
    if ! cmake --build "$build" -j"$(nproc)" --target sontrix_sim >"$build/build.log" 2>&1; then
        rm -f "$stamp.new"
        cat "$build/build.log" >&2
        exit 1
    fi
    mv "$stamp.new" "$stamp"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
exec "$program" "$@"
