#!/usr/bin/env bash
# The screenshots of progress between runs, in the three languages, from a release build:
#   bash docs/screenshots/shoot-progress.sh [build/release/hordeline]
# upgrades-*: the upgrades panel with some levels bought; mastery-*: the roster with the Warrior at
# mastery 3 and the Thief at 1; upgraded-run-*: the bot's Warrior, every upgrade at its top and
# mastery 3, at 9:00 of the run clock (past every fresh median) with a level-up offer open
# (the first seed from 3 on whose run gets there).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
game="${1:-$root/build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

save() {   # language heroSavers-json gold
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt" "$tmp/dataProgress.json"
    printf '{"heroSavers":%s,"gold":%s,"curCountry":%s,"TutoNum":9,"bestScore":640}' "$2" "$3" "$1" |
        base64 -w0 > "$tmp/dataUserDatatxt"
}
menu_shot() {   # name seconds script
    "$game" --headless --seed 3 --data-dir "$tmp/data" --script "$3" --seconds "$(echo "$2 + 0.2" | bc)" \
        --screenshot "$here/$1.png" --screenshot-at "$2" >/dev/null 2>&1
}
owned='[{"heroName":0,"proficiency":3200.0},{"heroName":1,"proficiency":1400.0}]'
printf 'at 2.5 call OutGameManager.touchUpgrades\n' > "$tmp/upgrades.txt"
printf 'at 2.5 call OutGameManager.touchCard 1\n' > "$tmp/roster.txt"

# The bot's run with everything bought: the first seed from 3 on whose run lives to 9:00 on its
# clock, and the game time at which it reads 9:00 ("seed time").
python3 "$root/scripts/progress-files" --top --mastery 3 "$tmp/up"
python3 - "$game" "$tmp" <<'PY' > "$tmp/when"
import json, os, shutil, subprocess, sys
game, tmp = sys.argv[1], sys.argv[2]
d = f"{tmp}/find"
times = list(range(600, 1100))
def reaches(seed):
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for f in ("UserDatatxt", "Progress.json"): shutil.copy(f"{tmp}/up{f}", f"{d}/data{f}")
    with open(f"{d}/s", "w") as f:
        f.writelines(f"at {t} dump {d}/d{t}.json\n" for t in times)
    subprocess.run([game, "--headless", "--autoplay", "--hero", "Warrior", "--seed", str(seed), "--seconds", "1100",
                    "--data-dir", f"{d}/data", "--script", f"{d}/s"], capture_output=True, check=True)
    for t in times:
        p = f"{d}/d{t}.json"
        if os.path.exists(p) and json.load(open(p))["run"]["score"]["time"] >= 540:
            return t
for seed in range(3, 13):
    if (t := reaches(seed)) is not None:
        print(seed, t)
        break
PY
read -r seed at < "$tmp/when" || true

for lang in 0 1 2; do
    suffix=$(echo "en ja ko" | cut -d' ' -f$((lang + 1)))
    save "$lang" "$owned" 150000.0
    printf '{"upgrades":{"maxHp":3,"attack":2,"moveSpeed":1,"goldGain":5,"revival":1,"rerolls":2,"skips":1}}' > "$tmp/dataProgress.json"
    menu_shot "upgrades-$suffix" 3.2 "$tmp/upgrades.txt"
    save "$lang" "$owned" 150000.0
    menu_shot "mastery-$suffix" 3.6 "$tmp/roster.txt"
    if [ -z "$at" ]; then echo "upgraded-run: the run never reached 9:00; no shot"; continue; fi
    rm -rf "$tmp/data"
    python3 - "$tmp/upUserDatatxt" "$tmp/dataUserDatatxt" "$lang" <<'PY'
import base64, json, sys
text = base64.b64decode(open(sys.argv[1]).read()).decode().replace('"curCountry":0', '"curCountry":' + sys.argv[3])
open(sys.argv[2], "w").write(base64.b64encode(text.encode()).decode())
PY
    cp "$tmp/upProgress.json" "$tmp/dataProgress.json"
    printf 'at %s call InGameManager.showCards\n' "$at" > "$tmp/offer.txt"
    "$game" --headless --autoplay --hero Warrior --seed "$seed" --data-dir "$tmp/data" --script "$tmp/offer.txt" \
        --seconds "$(echo "$at + 0.5" | bc)" --screenshot "$here/upgraded-run-$suffix.png" \
        --screenshot-at "$(echo "$at + 0.25" | bc)" >/dev/null 2>&1
done
