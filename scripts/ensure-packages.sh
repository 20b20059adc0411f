# SPDX-License-Identifier: MIT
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
# Makes apt's source package lists available: where no deb-src entry exists,
# adds one derived from each deb entry of the machine's own sources (one-line
# sources.list files and deb822 .sources files), then reads the lists.
ensure_deb_src() {
  local pkg=$1
  grep -q '^Package:' <<<"$(apt-cache showsrc "$pkg" 2>/dev/null)" && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt has no source package lists (deb-src) for $pkg. As root, add deb-src entries and run apt-get update." >&2
    return 1
  fi
  local dir=/etc/apt/sources.list.d f out=/etc/apt/sources.list.d/zarn-deb-src
  : >"$out.list.tmp"
  : >"$out.sources.tmp"
  for f in /etc/apt/sources.list "$dir"/*.list; do
    [[ -f $f && $f != "$out.list" ]] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" >>"$out.list.tmp"
  done
  for f in "$dir"/*.sources; do
    [[ -f $f && $f != "$out.sources" ]] || continue
    # Each stanza whose Types name deb, with deb-src as its only type.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      { keep = 0; out = "" ; n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^Types:/) { if (lines[i] ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1; lines[i] = "Types: deb-src" }
          if (lines[i] ~ /^#/) continue
          out = out lines[i] "\n"
        }
        if (keep) printf "%s\n", out }' "$f" >>"$out.sources.tmp"
  done
  local ext
  for ext in list sources; do
    if [[ -s $out.$ext.tmp ]]; then mv "$out.$ext.tmp" "$out.$ext"; else rm -f "$out.$ext.tmp"; fi
  done
  apt-get update -q >/dev/null
  grep -q '^Package:' <<<"$(apt-cache showsrc "$pkg" 2>/dev/null)" || {
    echo "apt-get update read no source package $pkg from the deb-src entries derived from the machine's sources" >&2
    return 1
  }
}
