#!/usr/bin/env bash
# Runs a command under its own Xvfb, which it starts and stops itself (by pid).
# GTK programs get the X11 back end and no animations, so repaints stay few and predictable.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Xvfb picks a free display number itself and tells it through the pipe, so parallel runs never collide.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 20 num < "$work/displayfd" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }

mkdir -p "$work/config/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=0\n' > "$work/config/gtk-3.0/settings.ini"
export DISPLAY=":$num" GDK_BACKEND=x11 NO_AT_BRIDGE=1 XDG_CONFIG_HOME="$work/config"
"$@"
