# Installs the Debian packages the build needs, only when one is missing.
SONTRIX_PACKAGES="cmake g++ make pkg-config qtbase5-dev qttools5-dev qttools5-dev-tools libhidapi-dev libudev-dev fonts-wqy-microhei"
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
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    fi
}
