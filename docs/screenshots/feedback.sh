#!/usr/bin/env bash
# The magnet and the damage numbers: bash docs/screenshots/feedback.sh [build/release/hordeline]
# The bot plays the Wizard on seed 3; a first pass dumps the run every tenth of a second and
# finds a magnet lying in view as the hero walks to it, the most jewels in their flight,
# and the densest fight with the most damage numbers up; the second pass shoots each frame.
# Then the settings panel with its damage numbers row, in the three languages and full screen.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/release/hordeline}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

read -r magnet flying numbers < <(python3 - "$game" "$tmp/pass" <<'PY'
import json, os, subprocess, sys
game, d = sys.argv[1], sys.argv[2]
os.makedirs(d)
times = [round(85 + 0.1 * i, 1) for i in range(int((480 - 85) / 0.1))]
with open(f"{d}/s", "w") as f:
    f.writelines(f"at {t:g} dump {d}/d{i:05d}.json\n" for i, t in enumerate(times))
subprocess.run([game, "--headless", "--autoplay", "--hero", "Wizard", "--seed", "3", "--seconds", "481",
                "--data-dir", f"{d}/data", "--script", f"{d}/s"], capture_output=True, check=True)
runs = []
for i, t in enumerate(times):
    p = f"{d}/d{i:05d}.json"
    if not os.path.exists(p): break
    runs.append((t, json.load(open(p))["run"]))
def in_view(run, at):
    cam = run.get("camera") or [0, 0, 0]
    return abs(at[0] - cam[0]) < 8 and abs(at[1] - cam[1]) < 4.3
magnet = flying = numbers = None
best_flying = best_numbers = (0, 0)
for k, (t, run) in enumerate(runs):
    if run["isStop"]: continue
    a = run["active"]
    # The first pull: of the three seconds before it, the frame its magnet lies in view farthest from the hero.
    if magnet is None and a["jewelsFlying"] > 0:
        def apart(r):
            cam = r.get("camera") or [0, 0, 0]
            seen = [abs(m[0] - cam[0]) + abs(m[1] - cam[1]) for m in r["active"]["magnets"] if in_view(r, m)]
            return max(seen) if seen and not r["isStop"] else -1
        before = max(runs[max(0, k - 30):k], key=lambda tr: apart(tr[1]), default=None)
        if before and apart(before[1]) >= 0: magnet = before[0]
    # The jewels halfway: a fifth of a second into the flight that takes the most.
    if a["jewelsFlying"] > best_flying[0] and k > 0 and runs[k - 1][1]["active"]["jewelsFlying"] == 0:
        best_flying, flying = (a["jewelsFlying"], 0), round(t + 0.15, 2)
    score = (run["damageNumbers"]["shown"], a["monsters"]["inView"])
    if score > best_numbers: best_numbers, numbers = score, t
# No magnet seen just before a pull: the frame a magnet lies in view longest into its wait.
if magnet is None:
    seen = [t for t, run in runs if not run["isStop"] and any(in_view(run, m) for m in run["active"]["magnets"])]
    magnet = seen[-1] if seen else None
print(magnet, flying, numbers)
PY
)

shot() {   # name game-time
    if [ "$2" = None ]; then echo "$1: never seen; no shot"; return; fi
    rm -rf "$tmp/data"
    "$game" --headless --autoplay --hero Wizard --seed 3 --data-dir "$tmp/data" \
        --seconds "$(echo "$2 + 0.5" | bc)" --screenshot "$here/$1.png" --screenshot-at "$2" >/dev/null 2>&1
}
shot magnet "$magnet"
shot magnet_jewels_flying "$flying"
shot damage_numbers "$numbers"

# The settings panel, from a save with some gold and a launched game, in each language, and on a
# display smaller than the canvas, full screen, at a first launch (the settings open).
printf 'at 2.5 call OutGameManager.enterSetting\n' > "$tmp/settings.txt"
for lang in 0 1 2; do
    suffix=$(echo "'' -ja -ko" | cut -d' ' -f$((lang + 1)) | tr -d "'")
    rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
    printf '{"heroSavers":[{"heroName":0,"proficiency":500.0}],"gold":1250.0,"curCountry":%s,"TutoNum":4,"bestScore":125}' "$lang" |
        base64 -w0 > "$tmp/dataUserDatatxt"
    "$game" --headless --seed 3 --data-dir "$tmp/data" --script "$tmp/settings.txt" --seconds 3.2 \
        --screenshot "$here/settings$suffix.png" --screenshot-at 3 >/dev/null 2>&1
done
rm -rf "$tmp/data" "$tmp/dataUserDatatxt"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    "$1" --seed 3 --data-dir "$2" --seconds 6 >/dev/null 2>&1 &
    sleep 4; python3 "$3/grab-screen.py" "$3/fullscreen_1280x720_settings.png"; wait' full "$game" "$tmp/data" "$here"
