# Sourced by the other scripts: finds the Debian packages that are missing
# and installs them, or, when not root, prints the command to run and stops.

# Prints the packages among "$@" that are not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || printf '%s\n' "$p"
  done
}

ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${#missing[@]} Debian packages with apt-get: ${missing[*]}"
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

# Adds foreign architectures to dpkg and reads their package lists, as root;
# otherwise prints the command to run and stops.
ensure_architectures() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "dpkg lacks the architectures $*. As root, run:" >&2
    echo "  for a in $*; do dpkg --add-architecture \$a; done && apt-get update" >&2
    exit 1
  fi
  local arch
  for arch in "$@"; do
    dpkg --add-architecture "$arch"
  done
  apt-get update -q >/dev/null
}
