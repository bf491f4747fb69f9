#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it as the
# user who ran this (only the installation goes through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
# The program is a desktop window: without a display Qt would abort after the
# whole build.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: start it from a desktop session, or try 'bash scripts/sim.sh --screenshot main.png'." >&2
    exit 1
fi
. scripts/deps.sh
sontrix_install_deps
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target sontrix
exec ./build-release/mainwindow/sontrix "$@"
