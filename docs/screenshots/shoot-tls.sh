#!/usr/bin/env bash
# The leaderboard as the game shows it from a back end behind Debian's nginx over TLS
# (scripts/tls-proxy, a self-signed front the game trusts by --backend-ca), with names the
# players chose: bash docs/screenshots/shoot-tls.sh [build/release/hordeline]
# The game plays in a window on a virtual display: the bot plays a run of about 20 s, whose score
# goes up through the front; then the menu's board is read through it and shot. About a minute.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$(realpath "${1:-$here/../../build/release/hordeline}")"
backend="$(dirname "$game")/backend/hordeline-backend"
tmp="$(mktemp -d)"
pid="" xvfb=""
cleanup() {
  bash "$here/../../scripts/tls-proxy" stop "$tmp/proxy" || true
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
bport="$(free_port)"; tport="$(free_port)"
# Seven players sign up from this one machine: more than an address may in an hour.
"$backend" --port "$bport" --db "$tmp/board.sqlite" --trusted-proxy 127.0.0.1 --signups-per-address 10 2>/dev/null &
pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$bport/healthz" && break; sleep 0.05; done
bash "$here/../../scripts/tls-proxy" start "$tmp/proxy" "$tport" "$bport" >/dev/null
url="https://localhost:$tport"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done

# Six players sign up through the front under the names they chose; their scores (at most their
# accounts' age) go up once the game's run is over.
python3 - "$url" "$tmp/proxy/cert.pem" "$tmp/tokens.json" <<'PY'
import json, ssl, sys, time, urllib.error, urllib.request
base, ca, out = sys.argv[1:4]
tls = ssl.create_default_context(cafile=ca)
def call(path, body):
    req = urllib.request.Request(base + path, data=json.dumps(body).encode(),
                                 headers={"Content-Type": "application/json"}, method="POST")
    for _ in range(30):   # sign-ups and logins from one address are limited: wait as told
        try:
            with urllib.request.urlopen(req, timeout=10, context=tls) as r:
                text = r.read()
                return json.loads(text) if text else {}
        except urllib.error.HTTPError as e:
            if e.code != 429: raise
            time.sleep(float(e.headers.get("Retry-After") or 2))
    raise SystemExit("shoot-tls: still limited")
# The game's own device account first, so its run's score is within the account's age.
device, secret = "0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"
json.dump({"playerId": device, "secret": secret}, open(out.replace("tokens.json", "dataIdentity.json"), "w"))
call("/v1/register", {"email": device + "@players.hordeline.example", "password": secret, "userName": "me",
                      "displayName": "Horde Breaker"})
names = ["Ada Lovelace", "Night Warden", "ゆうしゃ", "검은 마법사", "Thief of Hours", "Mia"]
tokens = []
for i, name in enumerate(names):
    email, password = "tls%d@players.test" % i, "password-%d-tls" % i
    call("/v1/register", {"email": email, "password": password, "userName": "p%d" % i, "displayName": name})
    tokens.append(call("/v1/login", {"email": email, "password": password})["token"])
json.dump(tokens, open(out, "w"))
PY

play() {   # seconds script [options]
  local seconds="$1" script="$2"; shift 2
  DISPLAY=":$(cat "$tmp/display")" SDL_AUDIODRIVER=dummy "$game" --windowed --seed 5 --data-dir "$tmp/data" \
    --script "$script" --seconds "$seconds" --backend "$url" --backend-ca "$tmp/proxy/cert.pem" "$@" >/dev/null 2>&1
}
printf '{"heroSavers":[{"heroName":0,"proficiency":0.0}],"TutoNum":9}' | base64 -w0 > "$tmp/dataUserDatatxt"
printf '{"displayName":"Horde Breaker","owed":true}' > "$tmp/dataDisplayName.json"
printf 'at 20 call InGameManager.gameOver\n' > "$tmp/run.txt"
play 21 "$tmp/run.txt" --hero Warrior --autoplay

python3 - "$url" "$tmp/proxy/cert.pem" "$tmp/tokens.json" <<'PY'
import json, ssl, sys, urllib.request
base, ca, tokens = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3]))
tls = ssl.create_default_context(cafile=ca)
for token, score in zip(tokens, [19, 16, 13, 10, 7, 4]):
    req = urllib.request.Request(base + "/v1/statistics/update", method="POST",
                                 data=json.dumps({"statistics": [{"name": "score", "value": score}]}).encode(),
                                 headers={"Content-Type": "application/json", "Authorization": "Bearer " + token})
    urllib.request.urlopen(req, timeout=10, context=tls).read()
PY
printf 'at 2 call OutGameManager.touchCard 2\n' > "$tmp/board.txt"
play 4.2 "$tmp/board.txt" --screenshot "$here/leaderboard_https.png" --screenshot-at 4
grep -c 'cpp-httplib' "$tmp/proxy/logs/access.log" | sed 's/^/shoot-tls: the game made /; s/$/ requests through the front/'
