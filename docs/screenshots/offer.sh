#!/usr/bin/env bash
# The level-up offer's reroll and skip, from a release build: bash docs/screenshots/offer.sh [build/release/hordeline]
# offer_buttons-*: an offer with both buttons in each language (two skips bought, so both can
# be pressed); offer_spent: the same offer after its one reroll, the reroll greyed at 0 and the
# skip with none bought.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

start='at 3 tap 1400 540
at 3.05 call InGameManager.stopNFade InGameManager.tutorialPanel
at 5 call InGameManager.showCards'
printf '%s\n' "$start" > "$tmp/offer.txt"
printf '%s\nat 6 key r\n' "$start" > "$tmp/spent.txt"

shot() {   # name language skips-bought script
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt" "$tmp/dataProgress.json"
    printf '{"curCountry":%s}' "$2" | base64 -w0 > "$tmp/dataUserDatatxt"
    printf '{"upgrades":{"skips":%s}}' "$3" > "$tmp/dataProgress.json"
    "$game" --headless --seed 1 --hero Warrior --data-dir "$tmp/data" --script "$4" --seconds 7.5 \
        --screenshot "$here/$1.png" --screenshot-at 7 >/dev/null 2>&1
}
for lang in 0 1 2; do
    suffix=$(echo "en ja ko" | cut -d' ' -f$((lang + 1)))
    shot "offer_buttons-$suffix" "$lang" 2 "$tmp/offer.txt"
done
shot offer_spent 0 0 "$tmp/spent.txt"
