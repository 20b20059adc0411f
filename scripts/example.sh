#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds zarnUtil and runs its example program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ZARN_BASE_PACKAGES[@]}"

cmake -S . -B build/example -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DZARN_UTIL_BUILD_EXAMPLES=ON >/dev/null
cmake --build build/example --target zarnUtilExample >/dev/null
exec build/example/examples/zarnUtilExample
