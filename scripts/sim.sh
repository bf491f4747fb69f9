#!/usr/bin/env bash
# Builds the application with the simulated processor in place of the USB
# device and starts it, so every window can be tried without a processor.
# Without a display it runs offscreen; then
#   bash scripts/sim.sh --screenshot main.png
# writes the main window, linked to the simulator, to main.png and ends
# (with --no-device: unlinked, once the silent connect attempt has passed).
# Other options: --six, --no-device, --english, --help.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
sontrix_install_deps $SONTRIX_TEST_PACKAGES
cmake -S "$root" -B "$root/build-sim" -DCMAKE_BUILD_TYPE=Release -DSONTRIX_TESTS=ON >/dev/null
cmake --build "$root/build-sim" -j"$(nproc)" --target sontrix_sim
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
exec "$root/build-sim/tests/app/sontrix_sim" "$@"
