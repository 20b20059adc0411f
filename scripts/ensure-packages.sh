# SPDX-License-Identifier: MIT
# Sourced by the other scripts: finds the Debian packages that are missing
# and installs them, or, when not root, prints the command to run and stops.
# Apt runs only when something is missing; it waits for another apt or dpkg
# that holds its locks (up to ZARN_APT_LOCK_TIMEOUT seconds, default 600)
# rather than failing.

ZARN_APT_LOCK_TIMEOUT=${ZARN_APT_LOCK_TIMEOUT:-600}

# Prints the packages among "$@" that are not installed, each once, in the
# order given. NAME is the native architecture's package or an
# architecture-independent one, NAME:ARCH that architecture's, as apt-get
# reads the names. One question to dpkg answers for all: `dpkg -s NAME`
# refuses a NAME installed for several architectures as ambiguous.
missing_packages() {
  local native entry p name arch
  native=$(dpkg --print-architecture)
  local -A installed=() seen=()
  # "ii NAME:ARCH": the second letter of the status says installed.
  while read -r entry; do
    installed[$entry]=1
  done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' 2>/dev/null |
    awk 'substr($1, 2, 1) == "i" { print $2 }')
  for p in "$@"; do
    [[ -z ${seen[$p]:-} ]] || continue
    seen[$p]=1
    name=${p%%:*} arch=$native
    [[ $p != *:* ]] || arch=${p#*:}
    [[ -n ${installed[$name:$arch]:-} || -n ${installed[$name:all]:-} ]] || printf '%s\n' "$p"
  done
}

# apt-get, waiting for dpkg's lock where another apt or dpkg holds it.
zarn_apt_get() {
  apt-get -o DPkg::Lock::Timeout="$ZARN_APT_LOCK_TIMEOUT" "$@"
}

# apt-get update, quiet but for apt's warnings and errors. Apt's lock timeout
# does not cover the lock of the package lists, so where another apt holds
# that one, it tries again every 5 s for as long.
zarn_apt_update() {
  local out rc waited=0
  while :; do
    rc=0
    out=$(zarn_apt_get update -q 2>&1 >/dev/null) || rc=$?
    if ((rc != 0)) && [[ $out == *"Could not get lock"* ]] && ((waited < ZARN_APT_LOCK_TIMEOUT)); then
      ((waited > 0)) || echo "apt-get update: another apt holds the lock of the package lists; waiting" >&2
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    [[ -z $out ]] || printf '%s\n' "$out" >&2
    return $rc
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
  zarn_apt_update || exit 1
  if ! zarn_apt_get install -y -q --no-install-recommends "${missing[@]}" >/dev/null; then
    # Leave no package unpacked but unconfigured behind.
    dpkg --configure -a >/dev/null 2>&1 || true
    zarn_apt_get install -f -y -q >/dev/null 2>&1 || true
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
  zarn_apt_update || exit 1
}

# Prints the machine's apt sources as deb822 stanzas of Types TYPE (deb or
# deb-src), one for each repository and suite that a deb entry names: one-line
# files and deb822 files read alike (Enabled: no left out), the components of
# every entry of a suite merged, and the options that apt requires to agree
# across the entries of one suite (Signed-By, Trusted, the Release file's
# dates) taken from whichever entry sets them, so that the new stanza agrees
# with every entry already there. For deb-src, the components that a deb-src
# entry already names are left out. Files named zarn-* in sources.list.d
# (this function's own output) are not read.
zarn_derived_sources() {
  local type=$1 f files=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f $f && $(basename "$f") != zarn-* ]] && files+=("$f")
  done
  ((${#files[@]})) || return 0
  awk -v want="$type" '
    BEGIN {
      n = split("Signed-By Trusted Check-Valid-Until Valid-Until-Min Valid-Until-Max Check-Date Date-Max-Future InRelease-Path", names, " ")
      for (i = 1; i <= n; i++) canonical[tolower(names[i])] = names[i]
    }
    # One entry: TYPE URI SUITE, its components (space-separated) and its
    # options (opt[name] = the text after "Name:", continuation lines kept).
    function add(type, uri, suite, comps,    key, c, n, i, name) {
      if (uri ~ /^cdrom:/) return
      sub(/\/*$/, "/", uri)
      key = uri SUBSEP suite
      n = split(comps, c, " ")
      if (type == "deb") {
        if (!(key in groups)) { groups[key] = 1; order[++count] = key; guri[key] = uri; gsuite[key] = suite }
        for (i = 1; i <= n; i++)
          if (!((key SUBSEP c[i]) in gcomp)) { gcomp[key SUBSEP c[i]] = 1; glist[key] = glist[key] " " c[i] }
        if (n == 0) gflat[key] = 1
      } else if (type == "deb-src") {
        for (i = 1; i <= n; i++) present[key SUBSEP c[i]] = 1
        if (n == 0) presentflat[key] = 1
      } else return
      for (name in opt)
        if (!((key SUBSEP name) in gopt)) { gopt[key SUBSEP name] = opt[name]; gopts[key] = gopts[key] " " name }
    }
    function clear_opts(    name) { for (name in opt) delete opt[name] }
    # A deb822 stanza, once read whole.
    function stanza(    nt, nu, ns, t, u, s, i, j, k) {
      if (tolower(field["enabled"]) !~ /^[[:space:]]*no[[:space:]]*$/) {
        nt = split(field["types"], t, " "); nu = split(field["uris"], u, " "); ns = split(field["suites"], s, " ")
        for (i = 1; i <= nt; i++) for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++)
          add(t[i], u[j], s[k], field["components"])
      }
      for (i in field) delete field[i]
      clear_opts()
      last = ""
    }
    FNR == 1 && deb822 { stanza() }
    FNR == 1 { deb822 = FILENAME ~ /\.sources$/ }
    deb822 && /^#/ { next }
    deb822 && /^[[:space:]]*$/ { stanza(); next }
    deb822 && /^[[:space:]]/ {
      if (last in canonical) opt[last] = opt[last] "\n" $0
      else if (last != "") field[last] = field[last] " " $0
      next
    }
    deb822 {
      name = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
      last = name
      if (name in canonical) opt[name] = value
      else field[name] = value
      next
    }
    # A one-line entry: TYPE [OPTIONS] URI SUITE COMPONENTS... A disc
    # (cdrom:[its label]/) is no source to derive from.
    /cdrom:/ { next }
    {
      line = $0; sub(/#.*/, "", line)
      options = ""
      if (match(line, /^[[:space:]]*[a-z-]+[[:space:]]+\[[^]]*\]/)) {
        head = substr(line, RSTART, RLENGTH)
        i = index(head, "[")
        options = substr(head, i + 1, length(head) - i - 1)
        line = substr(head, 1, i - 1) " " substr(line, RSTART + RLENGTH)
      }
      n = split(line, w, " ")
      if (n < 3) next
      clear_opts()
      m = split(options, o, " ")
      for (i = 1; i <= m; i++) {
        eq = index(o[i], "=")
        name = tolower(substr(o[i], 1, eq - 1))
        if (eq > 1 && (name in canonical)) opt[name] = " " substr(o[i], eq + 1)
      }
      comps = ""
      for (i = 4; i <= n; i++) comps = comps " " w[i]
      add(w[1], w[2], w[3], comps)
      clear_opts()
    }
    END {
      if (deb822) stanza()
      for (g = 1; g <= count; g++) {
        key = order[g]
        comps = ""
        n = split(glist[key], c, " ")
        for (i = 1; i <= n; i++)
          if (want != "deb-src" || !((key SUBSEP c[i]) in present)) comps = comps " " c[i]
        if (comps == "" && !(key in gflat)) continue
        if (comps == "" && want == "deb-src" && (key in presentflat)) continue
        printf "Types: %s\nURIs: %s\nSuites: %s\n", want, guri[key], gsuite[key]
        if (comps != "") printf "Components:%s\n", comps
        m = split(gopts[key], names, " ")
        for (i = 1; i <= m; i++) printf "%s:%s\n", canonical[names[i]], gopt[key SUBSEP names[i]]
        printf "\n"
      }
    }' "${files[@]}"
}

# Makes apt's source package lists available: where no deb-src entry gives
# PACKAGE, writes one deb822 file of deb-src stanzas derived from the
# machine's own deb entries (zarn_derived_sources), then reads the lists.
ensure_deb_src() {
  local pkg=$1
  grep -q '^Package:' <<<"$(apt-cache showsrc "$pkg" 2>/dev/null)" && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt has no source package lists (deb-src) for $pkg. As root, add deb-src entries and run apt-get update." >&2
    return 1
  fi
  local out=/etc/apt/sources.list.d/zarn-deb-src
  zarn_derived_sources deb-src >"$out.sources.tmp"
  if [[ ! -s $out.sources.tmp ]]; then
    rm -f "$out.sources.tmp"
    echo "the machine's apt sources have no deb entry from which to derive a deb-src entry for $pkg" >&2
    return 1
  fi
  mv "$out.sources.tmp" "$out.sources"
  # An earlier version of this function also wrote a one-line file.
  rm -f "$out.list"
  zarn_apt_update || return 1
  grep -q '^Package:' <<<"$(apt-cache showsrc "$pkg" 2>/dev/null)" || {
    echo "apt-get update read no source package $pkg from the deb-src entries derived from the machine's sources ($out.sources)" >&2
    return 1
  }
}
