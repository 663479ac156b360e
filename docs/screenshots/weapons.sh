#!/usr/bin/env bash
# The weapons' shots: bash docs/screenshots/weapons.sh [build/release/hordeline]
# Each from a copy of the content whose only cards are that weapon and two stat cards, so the
# bot (seed 3, the Wizard) takes it at every offer; an evolved form, which no card offers, is
# made an ordinary card there (evolved-newer-weapons.sh). A first pass dumps the run every 0.05 s and
# finds the frame with the most of the weapon's parts in play; the second pass shoots it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

weapon_shot() {   # weapon first-second last-second [picture name] [seconds after the busiest frame]
    local w="$1" assets="$tmp/assets-$1" shot="${4:-weapon_$1}" later="${5:-0}"
    cp -r "$here/../../assets" "$assets"
    python3 - "$w" "$assets/tables" <<'PY'
import json, sys
w, d = sys.argv[1], sys.argv[2]
autos = [r for r in json.load(open(f"{d}/autoSkillDatas.json")) if r["name"] == w]
for r in autos:
    r.pop("evolved", None)
json.dump(autos, open(f"{d}/autoSkillDatas.json", "w"), ensure_ascii=False)
json.dump([], open(f"{d}/evolutionDatas.json", "w"))
ups = json.load(open(f"{d}/upgradeSkillDatas.json"))
json.dump([r for r in ups if r["name"] in ("Empty", "HpUp", "AdUp")], open(f"{d}/upgradeSkillDatas.json", "w"),
          ensure_ascii=False)
PY
    local at
    at=$(python3 - "$game" "$assets" "$w" "$2" "$3" "$tmp/when-$w" <<'PY'
import json, os, subprocess, sys
game, assets, w, lo, hi, d = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]), sys.argv[6]
os.makedirs(d)
times = [round(lo + 0.05 * i, 2) for i in range(int((hi - lo) / 0.05))]
with open(f"{d}/s", "w") as f:
    f.writelines(f"at {t:g} dump {d}/d{i:05d}.json\n" for i, t in enumerate(times))
subprocess.run([game, "--headless", "--autoplay", "--hero", "Wizard", "--seed", "3", "--seconds", str(hi + 1),
                "--assets", assets, "--data-dir", f"{d}/data", "--script", f"{d}/s"], capture_output=True, check=True)
best, at = -1, None
for i, t in enumerate(times):
    p = f"{d}/d{i:05d}.json"
    if not os.path.exists(p): break
    run = json.load(open(p))["run"]
    n = run["skills"].get("parts", {}).get(w, 0)
    if n > best and not run["isStop"]: best, at = n, t
print(at)
PY
)
    if [ "$at" = None ]; then echo "$shot: never in play; no shot"; return; fi
    at="$(echo "$at + $later" | bc)"
    rm -rf "$tmp/data"
    "$game" --headless --autoplay --hero Wizard --seed 3 --assets "$assets" --data-dir "$tmp/data" \
        --seconds "$(echo "$at + 0.5" | bc)" --screenshot "$here/$shot.png" --screenshot-at "$at" >/dev/null 2>&1
}
[ -n "${WEAPON_SHOTS_ONLY:-}" ] && return 0   # sourced for its weapon_shot alone
weapon_shot Chain 40 55
weapon_shot Boomerang 40 55
weapon_shot Aura 40 55
weapon_shot Meteor 40 50

# An elite with its crown, and a chest opening with its reward rising: the authored content,
# the bot on seed 3 with the Warrior, a few seconds after the dump first shows the elite and as
# the chest opens.
first_frame() {   # dump-field from to delay -> a running frame `delay` s after run.skills.<field> turns > 0
    python3 - "$game" "$1" "$2" "$3" "$4" "$tmp/first-$1" <<'PY'
import json, os, subprocess, sys
game, field, lo, hi, delay, d = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), sys.argv[6]
os.makedirs(d)
times = [round(lo + 0.1 * i, 1) for i in range(int((hi - lo) / 0.1))]
with open(f"{d}/s", "w") as f:
    f.writelines(f"at {t:g} dump {d}/d{i:05d}.json\n" for i, t in enumerate(times))
subprocess.run([game, "--headless", "--autoplay", "--hero", "Warrior", "--seed", "3", "--seconds", str(hi + 1),
                "--data-dir", f"{d}/data", "--script", f"{d}/s"], capture_output=True, check=True)
seen = []
for i, t in enumerate(times):
    p = f"{d}/d{i:05d}.json"
    if not os.path.exists(p): break
    run = json.load(open(p))["run"]
    if run["skills"].get(field, 0) > 0 and not run["isStop"]: seen.append(t)
print(min(seen, key=lambda t: abs(t - seen[0] - delay)) if seen else None)
PY
}
plain_shot() {   # name game-time
    if [ "$2" = None ]; then echo "$1: never seen; no shot"; return; fi
    rm -rf "$tmp/data"
    "$game" --headless --autoplay --hero Warrior --seed 3 --data-dir "$tmp/data" \
        --seconds "$(echo "$2 + 0.5" | bc)" --screenshot "$here/$1.png" --screenshot-at "$2" >/dev/null 2>&1
}
plain_shot elite "$(first_frame elites 60 120 4)"
plain_shot chest "$(first_frame chestsOpening 60 400 0.3)"
