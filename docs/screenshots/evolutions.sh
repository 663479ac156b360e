#!/usr/bin/env bash
# The evolutions' shots: bash docs/screenshots/evolutions.sh [build/release/hordeline]
# Each from a copy of the content whose only cards are the weapon, its partner and a card that
# does little, whose only evolution is that weapon's, and whose horde is lighter (a third of the
# hit points, spawning 2.5 times slower, for the fire explosion's short reach 0.6 as fast), so
# that one weapon holds it and the bot levels the
# weapon, takes the partner and reaches a chest. A first pass dumps the run every second and
# finds when a chest granted the form (trying heroes and seeds in turn until one does); a second
# dumps every 0.05 s from just before that and finds the chest's reveal and the frame with the
# most of the form's parts in play; a third shoots them. Then the cards that name partners and
# the roster's list, in three languages.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

content() {   # form weapon partner pace -> a copy of the content in $tmp/assets-<form>
    local assets="$tmp/assets-$1"
    rm -rf "$assets" && cp -r "$here/../../assets" "$assets"
    python3 - "$1" "$2" "$3" "$4" "$assets/tables" <<'PY'
import json, sys
form, weapon, partner, pace, d = sys.argv[1:6]
def keep(table, names):
    rows = json.load(open(f"{d}/{table}.json"))
    json.dump([r for r in rows if r["name"] in names], open(f"{d}/{table}.json", "w"), ensure_ascii=False)
keep("autoSkillDatas", (weapon, form))
keep("upgradeSkillDatas", (weapon, partner, "ExpUp", "Empty"))
keep("evolutionDatas", (form,))
monsters = json.load(open(f"{d}/monsterDatas.json"))
for m in monsters: m["hp"] *= 0.3; m["cool"] *= 2.5; m["speed"] *= float(pace)
json.dump(monsters, open(f"{d}/monsterDatas.json", "w"), ensure_ascii=False)
PY
}

dumps() {   # form hero seed from to every -> runs the bot, dumping into $tmp/d-<form>-<from>/
    local form="$1" hero="$2" seed="$3"; shift 3
    local d="$tmp/d-$form-$1"
    rm -rf "$d" && mkdir -p "$d"
    python3 - "$1" "$2" "$3" "$d" <<'PY'
import sys
lo, hi, every, d = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
n = int(round((hi - lo) / every))
open(f"{d}/s", "w").writelines(f"at {lo + every * i:.2f} dump {d}/{lo + every * i:09.2f}.json\n" for i in range(n))
PY
    "$game" --headless --autoplay --hero "$hero" --seed "$seed" --seconds "$2" --assets "$tmp/assets-$form" \
        --data-dir "$d/data" --script "$d/s" >/dev/null 2>&1 || true
    echo "$d"
}

shoot() {   # form hero seed name game-time
    rm -rf "$tmp/data"
    "$game" --headless --autoplay --hero "$2" --seed "$3" --assets "$tmp/assets-$1" --data-dir "$tmp/data" \
        --seconds "$(echo "$5 + 0.5" | bc)" --screenshot "$here/$4.png" --screenshot-at "$5" >/dev/null 2>&1
}

evolution_shots() {   # form weapon partner pace
    content "$1" "$2" "$3" "$4"
    local coarse fine granted times hero seed
    for run in "Wizard 3" "Wizard 4" "Wizard 6" "Thief 4" "Thief 2" "Thief 5" "Warrior 7"; do
        hero="${run% *}" seed="${run#* }"
        coarse=$(dumps "$1" "$hero" "$seed" 40 400 1)
        granted=$(python3 - "$coarse" <<'PY'
import glob, json, sys
for p in sorted(glob.glob(f"{sys.argv[1]}/*.json")):
    if json.load(open(p))["run"]["evolutions"]["granted"]:
        print(float(p.rsplit("/", 1)[1][:-5])); break
else: print("None")
PY
)
        [ "$granted" = None ] || break
    done
    if [ "$granted" = None ]; then echo "evolution_$1: never granted; no shot"; return; fi
    fine=$(dumps "$1" "$hero" "$seed" "$(echo "$granted - 1.5" | bc)" "$(echo "$granted + 8" | bc)" 0.05)
    times=$(python3 - "$fine" "$1" <<'PY'
import glob, json, sys
d, form = sys.argv[1], sys.argv[2]
reveal, best, at = None, -1, None
for p in sorted(glob.glob(f"{d}/*.json")):
    t = float(p.rsplit("/", 1)[1][:-5])
    run = json.load(open(p))["run"]
    if not run["evolutions"]["granted"] or run["isStop"]: continue
    if reveal is None: reveal = t + 0.35
    n = run["skills"].get("parts", {}).get(form, 0)
    if n > best: best, at = n, t
print(reveal, at)
PY
)
    shoot "$1" "$hero" "$seed" "chest_$1" "${times% *}"
    shoot "$1" "$hero" "$seed" "evolution_$1" "${times#* }"
    echo "evolution_$1: $hero, seed $seed, granted at ${granted}s"
}
evolution_shots Inferno FireExplosion AdUp 0.6
evolution_shots Tempest Slash SpeedUp 1
evolution_shots Impaler Sting PenetrateUp 1
evolution_shots BladeStorm BladeCircle HpUp 1

# The cards that name each other (the slash and its partner) and the roster's list of every
# evolution, in each language.
printf 'at 3 tap 1400 540\nat 3.05 call InGameManager.stopNFade InGameManager.tutorialPanel\nat 5 call InGameManager.showCards\n' \
    > "$tmp/offer.txt"
printf 'at 2.5 call OutGameManager.touchCard 1\n' > "$tmp/info.txt"
for lang in 0 1 2; do
    suffix=$(echo "en ja ko" | cut -d' ' -f$((lang + 1)))
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    printf '{"curCountry":%s}' "$lang" | base64 -w0 > "$tmp/dataUserDatatxt"
    "$game" --headless --seed 1 --hero Warrior --data-dir "$tmp/data" --assets "$tmp/assets-Tempest" \
        --script "$tmp/offer.txt" --seconds 7.5 --screenshot "$here/evolution_cards-$suffix.png" --screenshot-at 7 \
        >/dev/null 2>&1
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    printf '{"heroSavers":[{"heroName":0,"proficiency":500.0}],"gold":1250.0,"curCountry":%s,"TutoNum":4}' "$lang" |
        base64 -w0 > "$tmp/dataUserDatatxt"
    "$game" --headless --seed 3 --data-dir "$tmp/data" --script "$tmp/info.txt" --seconds 3.7 \
        --screenshot "$here/evolution_roster-$suffix.png" --screenshot-at 3.5 >/dev/null 2>&1
done
