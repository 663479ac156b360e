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
shot tutorial 3 "$tmp/none.txt" --hero Warrior
printf '%s\nat 5 call InGameManager.showCards\n' "$start" > "$tmp/offer.txt"
shot level_up_offer 7 "$tmp/offer.txt" --hero Warrior
for hero in Warrior Thief Wizard Necromancer; do shot "hero_$hero" 25 "$tmp/circles.txt" --hero "$hero"; done
# The horde as a player meets it, played by the bot on seed 3: a first pass dumps the run every
# tenth of a second and finds the game time at which the run clock reads a given second and at
# which the unique skill goes off for the fourth time; the second pass shoots that frame.
when() {   # hero clock-seconds -> "game time of that clock" "game time of the fourth skill use"
    python3 - "$game" "$1" "$2" "$tmp/when" <<'PY'
import json, os, shutil, subprocess, sys
game, hero, clock, d = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
shutil.rmtree(d, ignore_errors=True); os.makedirs(d)
span = max(clock, 150) * 1.15 + 60   # game time runs ahead of the clock by the start and the offers
times = [round(0.1 * i, 1) for i in range(1, int(span * 10))]
with open(f"{d}/s", "w") as f:
    f.writelines(f"at {t:g} dump {d}/d{i:05d}.json\n" for i, t in enumerate(times))
subprocess.run([game, "--headless", "--autoplay", "--hero", hero, "--seed", "3", "--seconds", str(span),
                "--data-dir", f"{d}/data", "--script", f"{d}/s"], capture_output=True, check=True)
at, uses, last = None, [], None
for i, t in enumerate(times):
    p = f"{d}/d{i:05d}.json"
    if not os.path.exists(p): break
    run = json.load(open(p))["run"]
    if at is None and run["score"]["time"] >= clock: at = t
    if last is not None and run["uqd"]["time"] < last - 1: uses.append(t)
    last = run["uqd"]["time"]
print(at, uses[3] if len(uses) > 3 else None)
PY
}
bot_shot() {   # name hero game-time
    rm -rf "$tmp/data"
    if [ "$3" = None ]; then echo "$1: the run never got there; no shot"; return; fi
    "$game" --headless --autoplay --hero "$2" --seed 3 --data-dir "$tmp/data" --seconds "$(echo "$3 + 0.5" | bc)" \
        --screenshot "$here/$1.png" --screenshot-at "$3" >/dev/null 2>&1
}
# Each hero once at a later time, and its unique skill a moment after it goes off: the trail,
# the ring, the flash, the risen ally.
read -r at use <<<"$(when Warrior 30)"
bot_shot run_0m30 Warrior "$at";               bot_shot skill_rush Warrior "$(echo "$use + 0.2" | bc)"
read -r at use <<<"$(when Thief 120)"
bot_shot run_2m00 Thief "$at";                 bot_shot skill_stealth Thief "$(echo "$use + 1" | bc)"
read -r at use <<<"$(when Wizard 300)"
bot_shot run_5m00 Wizard "$at";                bot_shot skill_bigbang Wizard "$(echo "$use + 0.1" | bc)"
read -r at use <<<"$(when Necromancer 480)"
bot_shot run_8m00 Necromancer "$at";           bot_shot skill_resurrection Necromancer "$(echo "$use + 0.3" | bc)"
# Every monster kind of the table at once: a copy of the content where each kind spawns from the start.
cp -r "$here/../../assets" "$tmp/assets"
python3 - "$tmp/assets/tables/monsterDatas.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
for r in rows: r["spawnTime"] = 0; r["spawnStage"] = 0; r["cool"] = min(r["cool"], 2.0)
json.dump(rows, open(sys.argv[1], "w"))
PY
shot monsters 10 "$tmp/circles.txt" --assets "$tmp/assets" --hero Warrior
python3 "$here/../../assets/art/draw.py" --sheet "$here/art_sheet.png"
bash "$here/weapons.sh" "$game"
bash "$here/evolved-newer-weapons.sh" "$game"

# The menu side: a save with some gold and a launched game, so the settings stay closed.
menu_shot() {   # name seconds language script
    local name="$1" at="$2" lang="$3" script="$4"
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    printf '{"heroSavers":[{"heroName":0,"proficiency":500.0}],"gold":1250.0,"curCountry":%s,"TutoNum":4,"bestScore":125}' "$lang" |
        base64 -w0 > "$tmp/dataUserDatatxt"
    "$game" --headless --seed 3 --data-dir "$tmp/data" --script "$script" --seconds "$(echo "$at + 0.2" | bc)" \
        --screenshot "$here/$name.png" --screenshot-at "$at" --assets "${5:-$here/../../assets}" >/dev/null 2>&1
}
printf 'at 0.1 down 10 10\nat 0.2 up 10 10\n' > "$tmp/menu.txt"
printf 'at 2.5 call OutGameManager.touchCard 1\nat 3.5 call OutGameManager.getHeroInfo 1\n' > "$tmp/roster.txt"
printf 'at 2.5 call OutGameManager.touchCard 1\n' > "$tmp/info.txt"
printf 'at 2.5 call OutGameManager.enterSetting\n' > "$tmp/settings.txt"
printf 'at 2.5 call OutGameManager.touchCard 2\n' > "$tmp/ranking.txt"
# The gamepad: its first press shows the focus, the d-pad takes it one card to the right.
printf 'at 2.5 key padsouth\nat 2.8 key padright\nat 3.0 key padright\n' > "$tmp/pad.txt"
# The results: the hard-hitting copy of the content, the hero standing still until it falls.
printf 'at 2.5 call OutGameManager.touchCard 3\nat 6 call InGameManager.stopNFade InGameManager.tutorialPanel\n' > "$tmp/results.txt"
rm -rf "$tmp/hard" && cp -r "$here/../../assets" "$tmp/hard"
python3 - "$tmp/hard/tables/monsterDatas.json" <<'PY2'
import json, sys
rows = json.load(open(sys.argv[1]))
for r in rows: r["spawnTime"] = 0; r["ad"] = 25; r["cool"] = 0.5
json.dump(rows, open(sys.argv[1], "w"))
PY2
menu_shot menu 3 0 "$tmp/menu.txt"
menu_shot roster_not_owned 4 0 "$tmp/roster.txt"
menu_shot hero_info 3.5 0 "$tmp/info.txt"
menu_shot settings 3 0 "$tmp/settings.txt"
menu_shot leaderboard 3.6 0 "$tmp/ranking.txt"
menu_shot pad_focus_menu 3.2 0 "$tmp/pad.txt"
# The level-up offer in each language: seed 1 offers a new skill, an upgrade and a rest.
offer_shot() {   # language suffix
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    printf '{"curCountry":%s}' "$1" | base64 -w0 > "$tmp/dataUserDatatxt"
    "$game" --headless --seed 1 --hero Warrior --data-dir "$tmp/data" --script "$tmp/offer.txt" --seconds 7.5 \
        --screenshot "$here/offer-$2.png" --screenshot-at 7 >/dev/null 2>&1
}
for lang in 0 1 2; do
    suffix=$(echo "en ja ko" | cut -d' ' -f$((lang + 1)))
    offer_shot "$lang" "$suffix"
    [ "$lang" = 0 ] || menu_shot "roster-$suffix" 4 "$lang" "$tmp/roster.txt"
    [ "$lang" = 0 ] || menu_shot "settings-$suffix" 3 "$lang" "$tmp/settings.txt"
    menu_shot "results-$suffix" 40 "$lang" "$tmp/results.txt" "$tmp/hard"
done

# The leaderboard with names as long as the back end takes (32 characters), from a back end of
# its own. The game plays in a window on a virtual display: its frames keep real time, so the
# sign-in and the board's answers come in before the shot.
backend="$(dirname "$game")/backend/hordeline-backend"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$backend" --port "$port" --db "$tmp/board.sqlite" --signups-per-address 100 2>/dev/null &
board=$!
python3 - "http://127.0.0.1:$port" <<'PY'
import json, sys, time, urllib.request
base = sys.argv[1]
def call(path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token: headers["Authorization"] = "Bearer " + token
    req = urllib.request.Request(base + path, data=json.dumps(body).encode(), headers=headers, method="POST")
    with urllib.request.urlopen(req, timeout=10) as r:
        text = r.read()
        return json.loads(text) if text else {}
for _ in range(100):   # the back end is up when it answers
    try: urllib.request.urlopen(base + "/v1/leaderboard", timeout=1)
    except urllib.error.HTTPError: break
    except OSError: time.sleep(0.05)
names = ["WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "The Very Long Named Horde Slayer",
         "とても長い名前のプレイヤーとても長い名前のプレイヤーとても長い名", "아주 긴 이름을 가진 플레이어 아주 긴 이름을 가진 플레이",
         "Ada", "Necromancer of the Endless Night", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "Short", "名前", "용사",
         "A name with spaces in the middle", "0123456789012345678901234567890X"]
tokens = []
for i, name in enumerate(names):
    email, password = "player%d@example.com" % i, "password-%d" % i
    call("/v1/register", {"email": email, "password": password, "userName": "player%d" % i, "displayName": name})
    tokens.append(call("/v1/login", {"email": email, "password": password})["token"])
# The board believes no run longer than the account is old.
time.sleep(len(names) + 1)
for i, token in enumerate(tokens):
    call("/v1/statistics/update", {"statistics": [{"name": "score", "value": len(names) - i}]}, token)
PY
rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
printf '{"heroSavers":[{"heroName":0,"proficiency":500.0}],"gold":1250.0,"TutoNum":4,"bestScore":125}' | base64 -w0 > "$tmp/dataUserDatatxt"
printf 'at 6 call OutGameManager.touchCard 2\n' > "$tmp/board.txt"
xvfb-run -a -s "-screen 0 1920x1080x24" "$game" --seed 3 --data-dir "$tmp/data" --script "$tmp/board.txt" --seconds 7.2 \
    --screenshot "$here/leaderboard_long_names.png" --screenshot-at 7 --backend "http://127.0.0.1:$port" >/dev/null 2>&1
kill "$board"; wait "$board" || true

# Full screen on a display smaller than the canvas (1280x720): the whole X screen as its player
# sees it, on a first launch (the settings open) and a few seconds into a run the bot plays.
full_shot() {   # name seconds [options]
    local name="$1" at="$2"; shift 2
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
        game=$1 data=$2 at=$3 out=$4; shift 4
        "$game" --seed 3 --data-dir "$data" --seconds "$((at + 2))" "$@" >/dev/null 2>&1 &
        sleep "$at"; python3 "$(dirname "$out")/grab-screen.py" "$out"; wait' full "$game" "$tmp/data" "$at" "$here/$name.png" "$@"
}
full_shot fullscreen_1280x720_settings 4
full_shot fullscreen_1280x720_run 14 --autoplay

# Progress between runs: the upgrades panel, mastery, a run with everything bought.
bash "$here/shoot-progress.sh" "$game"
