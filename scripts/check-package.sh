#!/usr/bin/env bash
# Installs the package that ./build.sh package built, uses it as a user would (the menu entry's command,
# the udev rule, the doctor) and removes it again, checking that nothing of it stays behind.
# Changes the system: for CI's throwaway machine, or a developer's on purpose. Needs root (or sudo).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
version=$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
deb=$(ls "$top"/build/package/korvane_"$version"_*.deb)
fail() { echo "check-package: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' korvane 2>/dev/null | grep -q "install ok installed"; then
  fail "korvane is installed already; remove it first"
fi
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -o DPkg::Lock::Timeout=300 "$deb"
mapfile -t files < <(dpkg-query -L korvane)

entry=/usr/share/applications/com.example.Korvane.desktop
[ -f "$entry" ] || fail "no menu entry $entry"
[ -f /usr/lib/udev/rules.d/70-korvane.rules ] || fail "no udev rule"
grep -q 'TAG+="uaccess"' /usr/lib/udev/rules.d/70-korvane.rules || fail "udev rule without uaccess"
[ "$(/usr/bin/korvane --version)" = "Korvane $version" ] || fail "/usr/bin/korvane --version: $(/usr/bin/korvane --version)"
/usr/bin/korvanectl --help | grep -q "^Usage: korvanectl" || fail "/usr/bin/korvanectl --help"
[ -f /usr/share/man/man1/korvanectl.1.gz ] || [ -f /usr/share/man/man1/korvanectl.1 ] || fail "no korvanectl(1)"
[ -f /usr/share/bash-completion/completions/korvanectl ] || fail "no bash completion for korvanectl"

# The menu entry's command, as the desktop runs it: from PATH, in a fresh user's folders.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
command=${exec_line%% *}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
[ "$("$command" --version)" = "Korvane $version" ] || fail "$command --version"
"$command" --doctor || fail "$command --doctor exited $?"
"$command" --doctor --simulate || fail "$command --doctor --simulate exited $?"
# Still running after three seconds: it started, found its data and the virtual devices, and waits.
status=0
timeout 3 "$command" --simulate --log "$home/korvane.log" || status=$?
[ "$status" -eq 124 ] || fail "$command --simulate ended with $status before it was stopped"
grep -q "EnumerateDevice Complete! Total=2" "$home/korvane.log" || fail "--simulate found no virtual device"

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -o DPkg::Lock::Timeout=300 korvane
left=()
for file in "${files[@]}"; do
  # Folders the package shares with others (/usr/share/applications, ...) stay; its own go.
  if [ -d "$file" ] && [ ! -L "$file" ]; then
    case "$file" in /usr/lib/korvane*|/usr/share/doc/korvane*) [ -e "$file" ] && left+=("$file") ;; esac
  elif [ -e "$file" ] || [ -L "$file" ]; then
    left+=("$file")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
echo "check-package: $deb installs, runs and removes cleanly"
