#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   ./test.sh            RelWithDebInfo build (build/default)
#   ./test.sh debug      address and undefined-behaviour sanitizers (build/debug)
set -euo pipefail
cd "$(dirname "$0")"

preset="${1:-default}"
./scripts/install-deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="$(nproc 2>/dev/null || echo 2)"

cmake --preset "$preset" -DCC_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs"
