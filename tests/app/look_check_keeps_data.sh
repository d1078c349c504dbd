#!/bin/sh
# A look check (--show-screen) leaves the data folder exactly as it was, whatever screen it poses.
# usage: look_check_keeps_data.sh GAME WORKDIR
set -eu
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
# Some progress first: a short run writes the store, the analytics log and the binary files.
"$game" --headless --frames 120 --data-dir "$work/data" >/dev/null 2>&1
snapshot() { (cd "$work/data" && find . -type f | sort | xargs md5sum); }
before=$(snapshot)
for screen in win gift bonus; do
    "$game" --show-screen "$screen" --window 135x240 --screenshot "$work/$screen.png" --frames 260 --data-dir "$work/data" \
        >"$work/$screen.log" 2>&1
    test -s "$work/$screen.png"
    if [ "$(snapshot)" != "$before" ]; then
        echo "--show-screen $screen changed the data folder:"
        snapshot | diff -u /dev/fd/3 - 3<<EOT || true
$before
EOT
        exit 1
    fi
done
echo "data folder unchanged"
