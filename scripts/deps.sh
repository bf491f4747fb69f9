# Installs the Debian packages the build needs, only when one is missing.
# Only the installation needs root: as another user it goes through sudo.
# Qt's platform interface headers: the X error filter reads Qt's X connection,
# the tests hand input to Qt as the window system does.
SONTRIX_PACKAGES="cmake g++ make pkg-config qtbase5-dev qtbase5-private-dev qttools5-dev qttools5-dev-tools libhidapi-dev libudev-dev fonts-wqy-microhei"
# Building with the tests (the test program and the benchmarks too) needs
# the emulated hidraw device (umockdev) to configure.
SONTRIX_SIM_PACKAGES="umockdev libumockdev-dev"
# Running the tests adds the desktop-entry check, an X server and a Wayland
# compositor (with the XWayland it needs, and Qt's Wayland platform) to start
# the program on, and for the tests under a real window system a window
# manager, XTest input and the X tools (xprop and xwininfo in x11-utils, xwd
# in x11-apps).
SONTRIX_TEST_PACKAGES="$SONTRIX_SIM_PACKAGES desktop-file-utils xvfb cage xwayland qtwayland5 openbox xdotool x11-utils x11-apps"
sontrix_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Installing packages needs root: run 'apt-get install$missing' as root, or install sudo." >&2
        return 1
    fi
}
sontrix_install_deps() {
    local missing="" p status
    for p in $SONTRIX_PACKAGES "$@"; do
        # dpkg -s also succeeds for a removed package whose config files
        # remain: only "install ok installed" counts as present.
        status=$(dpkg -s "$p" 2>/dev/null) || true
        case "$status" in
        *"Status: install ok installed"*) ;;
        *) missing="$missing $p" ;;
        esac
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        sontrix_as_root apt-get update -qq
        sontrix_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    fi
}
