# Sourced by the other scripts: installs the Debian packages that are
# missing, or, when not root, prints the command to run and stops.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  if ! apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null; then
    # Leave no package unpacked but unconfigured behind.
    dpkg --configure -a >/dev/null 2>&1 || true
    apt-get install -f -y -q >/dev/null 2>&1 || true
    echo "apt-get install failed: ${missing[*]}" >&2
    exit 1
  fi
}

# What every build needs.
ZARN_BASE_PACKAGES=(cmake ninja-build g++ pkg-config libboost-dev libeigen3-dev)
