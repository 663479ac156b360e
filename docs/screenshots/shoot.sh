#!/usr/bin/env bash
# Takes the README's screenshots from a release build: bash docs/screenshots/shoot.sh [build/release/hordeline]
# The run shots drag the stick in circles and take the first card of every offer; a shot whose
# run ended before its time is skipped and said so.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The tutorial shows when the run has started (about 2.5 s in); a tap and its close end it.
start='at 3 tap 1400 540
at 3.05 call InGameManager.stopNFade InGameManager.tutorialPanel'

python3 - "$tmp/circles.txt" <<'PY'
import math, sys
lines = [(3, "tap 1400 540"), (3.05, "call InGameManager.stopNFade InGameManager.tutorialPanel"), (3.2, "down 400 400")]
t = 3.25
while t < 660:
    a = t * 0.6
    lines.append((t, "drag %d %d" % (400 + 130 * math.cos(a), 400 + 130 * math.sin(a))))
    t += 0.25
lines += [(k + 0.01, "call InGameManager.sellectCard 0") for k in range(4, 660, 3)]
lines.sort(key=lambda x: x[0])
open(sys.argv[1], "w").write("".join("at %.2f %s\n" % x for x in lines))
PY

shot() {   # name seconds script [more options]
    local name="$1" at="$2" script="$3"; shift 3
    rm -rf "$tmp/data"
    "$game" --headless --seed 3 --data-dir "$tmp/data" --script "$script" --seconds "$(echo "$at + 0.5" | bc)" \
        --screenshot "$here/$name.png" --screenshot-at "$at" --dump "$tmp/dump.json" "$@"
    if grep -q '"hp": *0\.0' "$tmp/dump.json" 2>/dev/null; then
        echo "$name: the run had ended by ${at}s; no shot"; rm -f "$here/$name.png"
    fi
}

printf '%s\n' "at 0.1 tap 10 10" > "$tmp/none.txt"
shot tutorial 3 "$tmp/none.txt"
printf '%s\nat 5 call InGameManager.showCards\n' "$start" > "$tmp/offer.txt"
shot level_up_offer 7 "$tmp/offer.txt"
for hero in Warrior Thief Wizard Necromancer; do shot "hero_$hero" 25 "$tmp/circles.txt" --hero "$hero"; done
shot run_1min 60 "$tmp/circles.txt"
shot run_5min 300 "$tmp/circles.txt"
shot run_10min 600 "$tmp/circles.txt"
# Every monster kind of the table at once: a copy of the content where each kind spawns from the start.
cp -r "$here/../../assets" "$tmp/assets"
python3 - "$tmp/assets/tables/monsterDatas.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
for r in rows: r["spawnTime"] = 0; r["spawnStage"] = 0; r["cool"] = min(r["cool"], 2.0)
json.dump(rows, open(sys.argv[1], "w"))
PY
shot monsters 10 "$tmp/circles.txt" --assets "$tmp/assets"
python3 "$here/../../assets/art/draw.py" --sheet "$here/art_sheet.png"
