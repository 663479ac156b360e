#!/usr/bin/env bash
# The evolved forms of the chain, the boomerang, the aura and the meteor:
#   bash docs/screenshots/evolved-newer-weapons.sh [build/release/hordeline]
# weapons.sh's shot of each, the form taken from the first offer as an ordinary card.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
WEAPON_SHOTS_ONLY=1 source "$here/weapons.sh" "$@"
weapon_shot Thunderstorm 40 55 evolved_Thunderstorm
weapon_shot Cyclone 40 55 evolved_Cyclone 0.9   # the newest ring at its widest
weapon_shot Sanctuary 40 55 evolved_Sanctuary
weapon_shot Starfall 40 55 evolved_Starfall
