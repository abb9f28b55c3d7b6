#!/usr/bin/env bash
# Runs a command under its own Xvfb, which it starts and stops itself (by pid).
# GTK programs get the X11 back end and no animations, so repaints stay few and predictable.
set -uo pipefail
disp=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then disp=":$n"; break; fi
done
[ -n "$disp" ] || { echo "with-xvfb: no free display number" >&2; exit 1; }

Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${disp#:}" ] && break
  sleep 0.1
done

cfg=$(mktemp -d)
mkdir -p "$cfg/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=0\n' > "$cfg/gtk-3.0/settings.ini"
export DISPLAY="$disp" GDK_BACKEND=x11 NO_AT_BRIDGE=1 XDG_CONFIG_HOME="$cfg"
"$@"
rc=$?
rm -rf "$cfg"
exit $rc
