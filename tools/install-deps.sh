#!/usr/bin/env bash
# Installs the Debian packages Kazekiri needs to build, run and test, skipping those already present.
#
# While another package installation holds the package lock (another apt-get, unattended upgrades
# on a fresh machine), it waits for it, up to INSTALL_DEPS_LOCK_WAIT_SECONDS (600 by default),
# trying again every INSTALL_DEPS_LOCK_POLL_SECONDS (5).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev
  libbox2d-dev nlohmann-json3-dev libcli11-dev libzstd-dev fonts-mplus
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libmcrypt-dev libmsgpack-cxx-dev
  python3 python3-numpy python3-scipy
  desktop-file-utils appstream
)
# `make fuzz` also needs clang with its libFuzzer runtime (install-deps.sh --fuzz).
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

seconds_setting() {  # name default: a whole number of seconds from the environment
  local value=${!1:-$2}
  if ! [[ $value =~ ^[0-9]+$ ]]; then
    echo "install-deps: $1 must be a whole number of seconds, not '$value'" >&2
    exit 1
  fi
  echo "$value"
}
lock_wait=$(seconds_setting INSTALL_DEPS_LOCK_WAIT_SECONDS 600)
lock_poll=$(seconds_setting INSTALL_DEPS_LOCK_POLL_SECONDS 5)

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

apt_output=$(mktemp)
trap 'rm -f "$apt_output"' EXIT

# apt-get with its arguments, again and again while another installation holds the lock. apt-get
# waits for the dpkg lock itself (DPkg::Lock::Timeout), in short steps so that the wait is shown
# here; the package lists' lock of `apt-get update` it does not wait for, so that is retried.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) next_notice=0
  while :; do
    local status=0
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$lock_poll" "$@" 2>&1 | tee "$apt_output" || status=$?
    [ "$status" -eq 0 ] && return 0
    if ! grep -qiE 'could not get lock|unable to (acquire|lock)' "$apt_output"; then
      return "$status"
    fi
    local holder
    holder=$(grep -oiE 'held by process [0-9]+( \([^)]*\))?' "$apt_output" | head -n 1 || true)
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "install-deps: another package installation still holds the package lock${holder:+ ($holder)} after ${lock_wait} s; let it finish, then run this again" >&2
      return "$status"
    fi
    if [ "$SECONDS" -ge "$next_notice" ]; then
      echo "install-deps: another package installation holds the package lock${holder:+ ($holder)}; waiting for it to finish (up to $((deadline - SECONDS)) s more)" >&2
      next_notice=$((SECONDS + 60))
    fi
    sleep "$lock_poll"
  done
}

apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
