#!/bin/sh
# Tries the updates as a user meets them: serves a signed package on 127.0.0.1, starts
# `korvane --simulate` under its own Xvfb display with a config.xml pointing at that server, accepts
# the offer, and watches the download and the installer start; then serves the same package with one
# byte flipped and watches it being refused. Last, the firmware: the wireless mouse behind its
# virtual receiver (version 1.05) is offered 1.06, which is written into it with progress, and it
# comes back with the new version. Screenshots and logs go to the output folder.
#
#   scripts/try_update.sh [build folder, default build/release] [output folder, default a new one]
#
# Needs: python3, Xvfb, xdotool, ImageMagick's import, and korvane_sign built beside the program
# (cmake --build <build folder> --target korvane korvane_sign). Exit 0 when both halves
# behaved: the good package installed, the tampered one refused and deleted.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
out=${2:-$(mktemp -d /tmp/korvane-try-update-XXXXXX)}
display=${KORVANE_TRY_DISPLAY:-:65}
mkdir -p "$out"
work=$(mktemp -d /tmp/korvane-update-work-XXXXXX)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

say() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

[ -x "$build/bin/korvane" ] || fail "no $build/bin/korvane (build it first)"
signer="$build/tools/korvane_sign"
[ -x "$signer" ] || fail "no $signer (build the target korvane_sign)"

# The program with its data, in a folder of its own, so that its config.xml can point at our server.
cp -r "$build/bin" "$work/app"

# A signing key, its public half as config.xml holds it, and a signed package with an installer that
# only leaves a mark.
public_key=$("$signer" keygen "$work/publisher.key")
mkdir -p "$work/www/korvane" "$work/pkg"
cat > "$work/pkg/Mouse-Setup-1.0.10" <<SCRIPT
#!/bin/sh
echo "installer ran from \$(pwd)" > "$work/installed"
SCRIPT
head -c 3000000 /dev/urandom > "$work/pkg/payload.bin"  # enough to see the progress bar move
(cd "$work/pkg" && python3 -c "
import zipfile, sys
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:
    for name in ('Mouse-Setup-1.0.10', 'payload.bin'):
        z.write(name)
" "$work/good.zip")
sign() { "$signer" sign "$work/publisher.key" "$1" "$2" "$3" >/dev/null; }  # kind, version, package
sign software 1.0.10 "$work/good.zip"
printf '1.0.10\n' > "$work/www/korvane/version"

# A server on a free port that sends packages in slices, as a slow line would.
cat > "$work/serve.py" <<'PY'
import http.server, os, sys, time
class Slow(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, target):
        while True:
            chunk = source.read(64 * 1024)
            if not chunk:
                break
            target.write(chunk)
            if self.path.endswith('.zip'):
                time.sleep(0.05)
    def log_message(self, fmt, *args):
        sys.stderr.write(fmt % args + "\n")
os.chdir(sys.argv[1])
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Slow)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$work/serve.py" "$work/www" > "$work/port" 2> "$out/server.log" &
pids="$pids $!"
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$work/port" ] && break; sleep 0.2; done
port=$(cat "$work/port")
[ -n "$port" ] || fail "the test server did not start"
say "serving on 127.0.0.1:$port"

# config.xml: the update server and the key.
python3 - "$work/app/config.xml" "http://127.0.0.1:$port/korvane/" "$public_key" <<'PY'
import re, sys
path, url, key = sys.argv[1:]
text = open(path, encoding='utf-8').read()
text = re.sub(r'<upgrade [^>]*/>', '<upgrade url="%s" public_key="%s"/>' % (url, key), text)
open(path, 'w', encoding='utf-8').write(text)
PY
grep -o '<upgrade [^>]*>' "$work/app/config.xml"

Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
pids="$pids $!"
sleep 1
export DISPLAY="$display"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Finds a window by title; prints its id.
find_window() {
  for _ in $(seq 1 40); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}
shot() { import -window root "$out/$1.png"; }
# The first button of the message box (OK / update now): 95..195 across, 50..14 above its bottom.
accept_box() {
  box=$(find_window MessageBox) || fail "no update offer appeared"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + 145)) $((Y + HEIGHT - 32)) click 1
}

run_once() {  # $1: name of this round
  "$work/app/korvane" --simulate --log "$out/$1.log" &
  korvane=$!
  pids="$pids $korvane"
  find_window MessageBox >/dev/null || fail "$1: no update offer appeared"
  sleep 0.5
  shot "$1-1-offer"
  accept_box
  sleep 0.8
  shot "$1-2-progress"
}

say "round 1: the signed package"
server_requests_before=$(wc -l < "$out/server.log")
cp "$work/good.zip" "$work/www/korvane/Mouse-Setup-1.0.10.zip"
cp "$work/good.zip.sig" "$work/www/korvane/Mouse-Setup-1.0.10.zip.sig"
run_once good
for _ in $(seq 1 40); do kill -0 "$korvane" 2>/dev/null || break; sleep 0.25; done
kill -0 "$korvane" 2>/dev/null && fail "round 1: Korvane did not end after starting the installer"
[ -f "$work/installed" ] || fail "round 1: the installer did not run"
say "round 1: $(cat "$work/installed"); Korvane ended"
ls -l "$XDG_DATA_HOME"/*/temp/ > "$out/good-temp-listing.txt"

say "round 2: the same package with one byte flipped"
rm -f "$work/installed"
python3 - "$work/good.zip" "$work/www/korvane/Mouse-Setup-1.0.10.zip" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[len(data) // 2] ^= 0x01
open(sys.argv[2], 'wb').write(data)
PY
run_once tampered
sleep 2
notice=$(find_window MessageBox) || fail "round 2: no refusal was shown"
shot tampered-3-refused
kill -0 "$korvane" 2>/dev/null || fail "round 2: Korvane ended"
[ -f "$work/installed" ] && fail "round 2: the tampered installer ran"
ls -A "$XDG_DATA_HOME"/*/temp/ > "$out/tampered-temp-listing.txt"
[ -s "$out/tampered-temp-listing.txt" ] && fail "round 2: something of the tampered package stayed"
grep -h 'update' "$out"/*.log | grep -v '^$' > "$out/update-log-lines.txt" || true
kill "$korvane" 2>/dev/null || true
say "round 2: refused, nothing run, download folder empty"

say "round 3: firmware 1.06 for the mouse behind the receiver"
python3 - "$work/app/device/glide.xml" "http://127.0.0.1:$port/korvane/firmware/glide" "$public_key" <<'PY'
import re, sys
path, url, key = sys.argv[1:]
text = open(path, encoding='utf-8').read()
text = re.sub(r'<firmware [^>]*/>', '<firmware url="%s" public_key="%s"/>' % (url, key), text)
open(path, 'w', encoding='utf-8').write(text)
PY
mkdir -p "$work/www/korvane/firmware/glide/mouse" "$work/fw"
printf '106' > "$work/www/korvane/firmware/glide/mouse/version"
# The virtual mouse takes its version from an image that starts with "KVFW", major, minor.
python3 - "$work/fw/firmware     -106.bin" <<'PY'
import os, sys
open(sys.argv[1], 'wb').write(b'KVFW\x01\x06' + os.urandom(64 * 1024 - 6))
PY
(cd "$work/fw" && python3 -c "
import zipfile, sys
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.write('firmware     -106.bin')
" "$work/www/korvane/firmware/glide/mouse/firmware-106.zip")
sign firmware 106 "$work/www/korvane/firmware/glide/mouse/firmware-106.zip"
rm -f "$work/www/korvane/version"  # no software offer this time
"$work/app/korvane" --simulate=receiver --log "$out/firmware.log" &
korvane=$!
pids="$pids $korvane"
find_window MessageBox >/dev/null || fail "round 3: no firmware offer appeared"
sleep 0.5
shot firmware-1-offer
accept_box
sleep 1.5
shot firmware-2-progress
for _ in $(seq 1 60); do grep -q 'firmware 106 written' "$out/firmware.log" && break; sleep 0.5; done
grep -q 'firmware 106 written' "$out/firmware.log" || fail "round 3: the firmware was not written"
sleep 2
main=$(find_window Korvane) || fail "round 3: no main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 60)) $((Y + 450)) click 1  # the device tab
sleep 1
shot firmware-3-device-page
kill "$korvane" 2>/dev/null || true
say "round 3: firmware written; the device page shows what the mouse reports now"
say "screenshots and logs in $out"
