#!/usr/bin/env bash
# Installs what is missing, builds the game if needed, then runs it with the given options.
#   ./run.sh                      play
#   ./run.sh --help               every option
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
if [ ! -f build/default/build.ninja ]; then
  cmake --preset default >/dev/null
fi
if ! cmake --build --preset default --target cannon-clash -j "$(nproc 2>/dev/null || echo 2)" \
    >build/run-build.log 2>&1; then
  cat build/run-build.log >&2
  echo "run.sh: the build failed (log above)" >&2
  exit 1
fi
exec ./build/default/app/cannon-clash "$@"
