#!/usr/bin/env bash
# scripts/run.sh without a display stops at once with one line saying what to
# do, before it installs or builds anything.
set -u
root="$1"
shims="$(mktemp -d)"
trap 'rm -rf "$shims"' EXIT
# Any attempt to install or build is recorded, and fails.
for tool in cmake apt-get sudo dpkg; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/called"\nexit 3\n' "$tool" "$shims" > "$shims/$tool"
    chmod +x "$shims/$tool"
done
err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$shims:$PATH" bash "$root/scripts/run.sh" 2>&1 >/dev/null)"
rc=$?
fail() { echo "FAIL: $*"; exit 1; }
[ "$rc" -ne 0 ] || fail "exit code 0 without a display"
[ ! -e "$shims/called" ] || fail "installed or built first: $(cat "$shims/called")"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "not one line: $err"
case "$err" in
*display*sim.sh*) ;;
*) fail "does not say what to do: $err" ;;
esac
echo "PASS"
