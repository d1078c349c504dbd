#!/bin/sh
# The bot plays the whole win loop headless like a player who always says yes: the climb is
# stored, the wheel's and the gift's videos are asked for and granted, in the analytics log.
# usage: autoplay_win_loop.sh GAME WORKDIR
set -eu
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
"$game" --autoplay --headless --frames 20000 --seed 7 --data-dir "$work" >"$work/run.log" 2>&1
for key in LeaderboardPlayerRank PlayerTotalScore SkinProgressionIndex; do
    grep -aq "$key" "$work/prefs.db" || { echo "no $key stored"; exit 1; }
done
log="$work/analytics.jsonl"
for line in '"placement":"EndLevel_CoinMultiplicator"' '"outcome":"rewarded","placement":"MultiplyGain"' \
    '"placement":"EndLevel_GiftUnlocked"' '"outcome":"rewarded","placement":"RVSkinProgressionUnlock"'; do
    grep -q "$line" "$log" || { echo "no $line in the analytics log"; exit 1; }
done
echo "win loop played"
