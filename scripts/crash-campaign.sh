#!/usr/bin/env bash
# Crash campaign (a tool, not a CI test): the bot plays headless on the virtual clock, as fast as
# the machine goes, on one data folder, and is killed with SIGKILL at a random moment, N times.
# After each kill the progress is read as the next start would read it (tools/progress-tool) and
# checked against the last reading:
#   - the level and the ball level never drop, and an owned skin is never lost;
#   - the worth (coins plus what the owned skins and balls cost) never drops: a purchase keeps
#     it, only a lost change lowers it;
#   - the worth has grown by at least the built-in win gains (10 coins) for every level won but
#     the last (whose coins are paid once its last balls are gone): a game that advanced the
#     level without keeping its coins fails here;
#   - nothing read is damaged (no error line from the store or the database).
#   scripts/crash-campaign.sh [N] [SEED]     N kills (default 1000), SEED of the kill times (1)
# Uses the default build (brought up to date first), or the build folder in CC_BUILD_DIR as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

kills="${1:-1000}"
seed="${2:-1}"
if ! [[ "$kills" =~ ^[1-9][0-9]*$ && "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/crash-campaign.sh [N] [SEED]" >&2
  exit 2
fi
build="${CC_BUILD_DIR:-}"
if [ -z "$build" ]; then
  build=build/default
  cmake --build --preset default --target cannon-clash progress-tool >/dev/null
fi
game="$build/app/cannon-clash"
tool="$build/tools/progress-tool/progress-tool"
data="$(mktemp -d "${TMPDIR:-/tmp}/cc-crash.XXXXXX")"
RANDOM="$seed"

read_progress() {  # sets level ballLevel coins skins worth problems
  local line field
  line="$("$tool" "$data" 2>>"$data.problems")"
  for field in $line; do
    case "${field%%=*}" in
      level | ballLevel | coins | skins | worth | problems) printf -v "${field%%=*}" '%s' "${field#*=}" ;;
    esac
  done
}

read_progress
prev_level=$level prev_balls=$ballLevel prev_skins=$skins prev_worth=$worth
start_level=$level start_worth=$worth
kWinGains=10
faults=0 damaged=0 lost_worth=0
started=$(date +%s)
for ((k = 1; k <= kills; k++)); do
  # Each run its own seed; the bot plays until killed (the frame count is never reached).
  "$game" --headless --autoplay --frames 1000000000 --seed "$k" --data-dir "$data" \
    >/dev/null 2>&1 &
  pid=$!
  # 20 ms to 1.5 s of wall time: start-up, menus, matches and their saves all get hit.
  ms=$((20 + RANDOM % 1481))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  read_progress
  fault=""
  if ((level < prev_level)); then fault+=" level $prev_level->$level"; fi
  if ((ballLevel < prev_balls)); then fault+=" ballLevel $prev_balls->$ballLevel"; fi
  for s in ${prev_skins//,/ }; do
    [ "$s" = "-" ] && continue
    [[ ",$skins," == *",$s,"* ]] || fault+=" lost skin $s"
  done
  if ((level > start_level + 1 && worth - start_worth < kWinGains * (level - start_level - 1))); then
    fault+=" worth $worth after $((level - start_level)) levels won"
  fi
  if ((worth < prev_worth)); then
    fault+=" worth $prev_worth->$worth"
    lost_worth=$((lost_worth + prev_worth - worth))
  fi
  if ((problems > 0)); then
    fault+=" $problems damaged"
    damaged=$((damaged + problems))
  fi
  if [ -n "$fault" ]; then
    faults=$((faults + 1))
    echo "kill $k:$fault" >&2
  fi
  prev_level=$level prev_balls=$ballLevel prev_skins=$skins prev_worth=$worth
  if ((k % 100 == 0)); then
    echo "crash-campaign: $k kills, level $level, coins $coins, skins $skins, faults $faults"
  fi
done
elapsed=$(($(date +%s) - started))
echo "crash-campaign: $kills kills in ${elapsed}s on $data"
echo "crash-campaign: level $start_level -> $level, ball level $ballLevel, coins $coins, skins $skins, worth $worth"
echo "crash-campaign: kills with a fault: $faults (coins lost: $lost_worth, damaged files: $damaged)"
if ((faults > 0)); then
  echo "crash-campaign: FAILED; the data folder and $data.problems are kept" >&2
  exit 1
fi
rm -rf "$data" "$data.problems"
echo "crash-campaign: nothing lost"
