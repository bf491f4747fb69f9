#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sontrix_install_deps $SONTRIX_TEST_PACKAGES
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSONTRIX_TESTS=ON -DSONTRIX_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)"
