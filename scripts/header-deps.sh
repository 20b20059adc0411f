#!/usr/bin/env bash
# Lays out the library's header-only dependencies as an NDK user supplies
# them: plain header folders, without CMake package files, under one prefix
# that the build names in CMAKE_FIND_ROOT_PATH.
#   scripts/header-deps.sh DIR     DIR/include/boost and DIR/include/eigen3
# The headers are the host's (libboost-dev, libeigen3-dev), linked, not copied.
set -euo pipefail

dest=$1
for dep in boost eigen3; do
  [[ -d /usr/include/$dep ]] || {
    echo "/usr/include/$dep is missing: install libboost-dev and libeigen3-dev" >&2
    exit 1
  }
done
mkdir -p "$dest/include"
ln -sfn /usr/include/boost "$dest/include/boost"
ln -sfn /usr/include/eigen3 "$dest/include/eigen3"
