# Installs the Debian packages the build needs, only when one is missing.
SONTRIX_PACKAGES="cmake g++ make pkg-config qtbase5-dev qttools5-dev qttools5-dev-tools libhidapi-dev libudev-dev fonts-wqy-microhei"
sontrix_install_deps() {
    local missing=""
    for p in $SONTRIX_PACKAGES "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    fi
}
