#!/usr/bin/env bash
# scripts/sim.sh installs only what the test program needs, keeps its stdout
# for the program alone, builds only when a source changed since the last
# good build, and shows a failed build's output on stderr.
set -u
src="$1"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A tree of the project's shape with the real scripts; the tools are stand-ins.
root="$work/tree"
mkdir -p "$root/scripts" "$work/bin"
cp "$src/scripts/deps.sh" "$src/scripts/sim.sh" "$root/scripts/"
for d in device controls mainwindow panels dialogs forms resources tools tests; do
    mkdir -p "$root/$d"
    echo x > "$root/$d/file"
done
echo x > "$root/CMakeLists.txt"
# cmake: configuring makes the cache, building prints progress on stdout and
# makes the program, or fails when $work/broken exists.
cat > "$work/bin/cmake" <<SHIM
#!/bin/sh
echo "cmake \$*" >> "$work/called"
case "\$1" in
--build)
    echo "[ 50%] Building CXX object sontrix_sim.cpp.o"
    if [ -e "$work/broken" ]; then echo "sontrix_sim.cpp:1: error: broken" >&2; exit 2; fi
    mkdir -p "\$2/tests/app"
    printf '#!/bin/sh\necho "program \$@"\n' > "\$2/tests/app/sontrix_sim"
    chmod +x "\$2/tests/app/sontrix_sim"
    echo "[100%] Built target sontrix_sim" ;;
*)
    shift 2 # -S dir
    mkdir -p "\$2" && touch "\$2/CMakeCache.txt" ;;
esac
SHIM
printf '#!/bin/sh\necho "apt-get $*" >> "%s/called"\n' "$work" > "$work/bin/apt-get"
printf '#!/bin/sh\n[ "$1" = "-u" ] && echo 0\n' > "$work/bin/id"
# Every package but the test program's own is installed.
. "$src/scripts/deps.sh"
printf '#!/bin/sh\ncase " %s " in *" $2 "*) echo "Status: install ok installed";; *) exit 1;; esac\n' \
    "$SONTRIX_PACKAGES $SONTRIX_TEST_PACKAGES" | sed "s/ qtbase5-private-dev / /; s/ umockdev / /; s/ libumockdev-dev / /" \
    > "$work/bin/dpkg"
chmod +x "$work/bin"/*

sim() {
    rm -f "$work/called"
    out="$(PATH="$work/bin:$PATH" bash "$root/scripts/sim.sh" --list 2>"$work/err")"
    rc=$?
    err="$(cat "$work/err")"
    called="$(cat "$work/called" 2>/dev/null)"
}

sim
[ "$rc" -eq 0 ] || fail "first call: exit $rc: $err"
[ "$out" = "program --list" ] || fail "first call: stdout is not the program's alone: $out"
installed="$(printf '%s\n' "$called" | grep '^apt-get install')"
for p in qtbase5-private-dev umockdev libumockdev-dev; do
    case " $installed " in *" $p "*) ;; *) fail "first call: $p not installed: $installed" ;; esac
done
for p in xvfb cage xwayland openbox xdotool desktop-file-utils; do
    case " $installed " in *" $p "*) fail "first call: installed $p, which the test program does not need" ;; esac
done
printf '%s\n' "$called" | grep -q '^cmake --build' || fail "first call: not built: $called"

sim
[ "$rc" -eq 0 ] && [ "$out" = "program --list" ] || fail "second call: exit $rc, stdout $out, stderr $err"
printf '%s\n' "$called" | grep -q '^cmake' && fail "second call, nothing changed: ran $called"

# A changed source builds again; a removed one too (its folder changed).
for change in "touch $root/forms/file" "rm $root/device/file"; do
    sleep 1 # a newer time stamp than the last build's
    $change
    sim
    printf '%s\n' "$called" | grep -q '^cmake --build' || fail "after '$change': not built again"
    [ "$out" = "program --list" ] || fail "after '$change': stdout $out"
done

# A failed build: its output on stderr, nothing started, and built again next time.
sleep 1
touch "$work/broken" "$root/tests/file"
sim
[ "$rc" -ne 0 ] || fail "a failed build exits 0"
[ -z "$out" ] || fail "a failed build printed on stdout: $out"
case "$err" in *"error: broken"*) ;; *) fail "a failed build's error not shown: $err" ;; esac
rm "$work/broken"
sim
printf '%s\n' "$called" | grep -q '^cmake --build' || fail "after a failed build: not built again"
[ "$rc" -eq 0 ] && [ "$out" = "program --list" ] || fail "after a failed build: exit $rc, stdout $out"
echo "PASS"
