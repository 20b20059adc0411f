#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command in a new time namespace whose boot clock is OFFSET seconds
# ahead of the machine's, with ZARN_TEST_BOOTTIME_OFFSET set to OFFSET.
# Where no such namespace can be made (unshare -T needs root, and a kernel
# and container that allow it), says why and exits with 77, which ctest
# counts as a skipped test.
#   tests/time-namespace.sh OFFSET COMMAND...
set -euo pipefail
offset=$1
shift
if ! err=$(unshare -T --boottime "$offset" true 2>&1); then
  echo "skipped: no time namespace with a boot-time offset here (unshare -T --boottime $offset: ${err:-refused})"
  exit 77
fi
exec unshare -T --boottime "$offset" env ZARN_TEST_BOOTTIME_OFFSET="$offset" "$@"
