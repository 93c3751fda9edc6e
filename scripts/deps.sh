#!/usr/bin/env bash
# Installs the Debian packages that Tabrino needs to build, run and test, leaving out
# those already installed. Run as root or with sudo rights.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libwxgtk3.2-dev wx-common wx3.2-headers libgtk-3-dev libpango1.0-dev
    libzint-dev libqrencode-dev libpng-dev libjpeg-dev libusb-1.0-0-dev
    mdbtools-dev libfreexl-dev libcups2-dev libfontconfig-dev libx11-dev libxtst-dev
    fonts-nanum fonts-nanum-coding fonts-liberation2
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev locales clang-format git
        xvfb xauth x11-apps x11-utils libxtst-dev openbox imagemagick zbar-tools libzbar-dev qrencode zint poppler-utils strace acl attr
        cups cups-client cups-bsd printer-driver-cups-pdf
    )
fi

# One query for all of them: asking dpkg once per package costs seconds on every start.
declare -A installed=()
while read -r name state; do
    [ "$state" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
