#!/usr/bin/env bash
# The package installation goes through sudo for a user other than root, and
# straight to apt-get for root; nothing is installed when nothing is missing.
set -u
root="$1"
fail() { echo "FAIL: $*"; exit 1; }

# Runs sontrix_install_deps with `id -u` answering $1 and dpkg knowing the
# packages in $2 as installed; prints the commands it ran.
run_as() {
    local uid="$1" installed="$2" shims
    shims="$(mktemp -d)"
    printf '#!/bin/sh\n[ "$1" = "-u" ] && echo %s\n' "$uid" > "$shims/id"
    printf '#!/bin/sh\necho "sudo $*" >> "%s/called"\n"$@"\n' "$shims" > "$shims/sudo"
    printf '#!/bin/sh\necho "apt-get $*" >> "%s/called"\n' "$shims" > "$shims/apt-get"
    printf '#!/bin/sh\ncase " %s " in *" $2 "*) echo "Status: install ok installed";; *) exit 1;; esac\n' \
        "$installed" > "$shims/dpkg"
    chmod +x "$shims"/*
    (
        export PATH="$shims:$PATH"
        . "$root/scripts/deps.sh"
        sontrix_install_deps >/dev/null
    )
    cat "$shims/called" 2>/dev/null
    rm -rf "$shims"
}

. "$root/scripts/deps.sh"
all="$SONTRIX_PACKAGES"
missing_one="${all% *}" # every package but the last
last="${all##* }"

out="$(run_as 1000 "$missing_one")"
printf '%s\n' "$out" | grep -q '^sudo apt-get update' || fail "user: update not through sudo: $out"
printf '%s\n' "$out" | grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install .*$last" \
    || fail "user: install not through sudo: $out"

out="$(run_as 0 "$missing_one")"
printf '%s\n' "$out" | grep -q 'sudo' && fail "root: went through sudo: $out"
printf '%s\n' "$out" | grep -q "^apt-get install -y -qq  *$last\$" || fail "root: not installed: $out"

out="$(run_as 1000 "$all")"
[ -z "$out" ] || fail "nothing missing, yet ran: $out"
echo "PASS"
