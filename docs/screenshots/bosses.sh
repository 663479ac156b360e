#!/usr/bin/env bash
# The first boss as a player meets it, played by the bot on seed 3 with the Thief (HERO=...): its warning
# (in each language) and the boss with its bar and a mark filling on the ground.
#   bash docs/screenshots/bosses.sh [build/release/hordeline]
# A first pass dumps the run every tenth of a second of game time and finds the frames; the
# second pass shoots them. A run that ends before the boss is said so and shot nowhere.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

hero="${HERO:-Thief}"
read -r warned marking <<<"$(python3 - "$game" "$tmp/find" "$hero" <<'PY'
import json, math, os, subprocess, sys
game, d, hero = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(d)
lo, hi = 250, 700   # game time runs ahead of the clock by the start and the offers
times = [round(lo + 0.1 * i, 1) for i in range(int((hi - lo) * 10))]
with open(f"{d}/s", "w") as f:
    f.writelines(f"at {t:g} dump {d}/d{i:05d}.json\n" for i, t in enumerate(times))
subprocess.run([game, "--headless", "--autoplay", "--hero", hero, "--seed", "3", "--seconds", str(hi),
                "--data-dir", f"{d}/data", "--script", f"{d}/s"], capture_output=True, check=True)
warned = marking = None
for i, t in enumerate(times):
    p = f"{d}/d{i:05d}.json"
    if not os.path.exists(p): break
    dump = json.load(open(p))
    if dump["run"]["isStop"]: continue
    first = dump["boss"]["bosses"][0]
    if warned is None and dump["boss"]["banner"] and first["phase"] == "warned": warned = round(t + 1.0, 1)
    strike = first.get("strike", {})
    # a mark well into its fill with the hero stepping out of it, the boss in view beside them
    me = dump["run"]["hero"]["position"]
    if (marking is None and strike.get("phase") == "marking" and strike.get("filled", 0) >= 0.6
            and first["hp"] < first["maxHp"] * 0.9 and abs(first["position"][0] - me[0]) < 6
            and abs(first["position"][1] - me[1]) < 2.6 and strike["marks"]
            and math.dist(strike["marks"][0][:2], me[:2]) > strike["radius"] * 0.6):
        marking = t
    if warned and marking: break
print(warned, marking)
PY
)"

shot() {   # name game-time language
    if [ "$2" = None ]; then echo "$1: the run never got there; no shot"; return; fi
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    printf '{"curCountry":%s}' "$3" | base64 -w0 > "$tmp/dataUserDatatxt"
    "$game" --headless --autoplay --hero "$hero" --seed 3 --data-dir "$tmp/data" \
        --seconds "$(echo "$2 + 0.5" | bc)" --screenshot "$here/$1.png" --screenshot-at "$2" >/dev/null 2>&1
}
shot boss_warning "$warned" 0
shot boss_warning-ja "$warned" 1
shot boss_warning-ko "$warned" 2
shot boss "$marking" 0
