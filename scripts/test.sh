#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them all; then builds every test as a
# Release build (no sanitizer, optimised: what only such a build finds) and
# runs there the focus and edit-command tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sontrix_install_deps $SONTRIX_TEST_PACKAGES
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSONTRIX_TESTS=ON -DSONTRIX_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
(cd build-test && ctest --output-on-failure -j"$(nproc)")
cmake -S . -B build-test-release -DCMAKE_BUILD_TYPE=Release -DSONTRIX_TESTS=ON >/dev/null
cmake --build build-test-release -j"$(nproc)"
cd build-test-release
ctest --output-on-failure -j"$(nproc)" -R '^tst_(showfocus|editcommands)$'
