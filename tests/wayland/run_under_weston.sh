#!/bin/sh
# run_under_weston.sh PROGRAM [ARGS]: runs PROGRAM on Qt's wayland platform under a headless weston of
# its own (a private runtime folder and socket), and returns PROGRAM's exit code. Exit 77 (skip) where
# weston or Qt's wayland plugin is not installed.
set -u
command -v weston >/dev/null 2>&1 || { echo "weston is not installed"; exit 77; }
plugin=$(find /usr/lib /usr/local/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' -print 2>/dev/null | head -n 1)
[ -n "$plugin" ] || { echo "Qt's wayland platform plugin (qt6-wayland) is not installed"; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=korvane-check --idle-time=0 \
  --width=1600 --height=1000 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
i=0
while [ ! -S "$runtime/korvane-check" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -S "$runtime/korvane-check" ]; then
  cat "$runtime/weston.log"
  kill "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
  echo "weston did not start"
  exit 1
fi
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=korvane-check QT_QPA_PLATFORM=wayland "$@"
status=$?
kill "$weston_pid" 2>/dev/null
wait "$weston_pid" 2>/dev/null
rm -rf "$runtime"
exit $status
