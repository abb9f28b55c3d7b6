#!/usr/bin/env bash
# Runs a command under its own Xvfb and its own session bus, which it starts and stops itself (by pid).
# GTK programs get the X11 back end and no animations, so repaints stay few and predictable.
set -uo pipefail
work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and tells it through the pipe, so parallel runs never collide.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 num < "$work/displayfd" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }

mkdir -p "$work/config/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=0\n' > "$work/config/gtk-3.0/settings.ini"
export DISPLAY=":$num" GDK_BACKEND=x11 NO_AT_BRIDGE=1 XDG_CONFIG_HOME="$work/config"

# A session bus for the programs under test. Without one, the first GTK program on the display starts
# dbus-launch itself, which inherits that program's environment (a preloaded sanitizer runtime and test
# library among it) and keeps a bus daemon of its own running past the tests.
command -v dbus-daemon >/dev/null || { echo "with-xvfb: dbus-daemon is missing (package dbus-daemon)" >&2; exit 1; }
# The bus starts no services: nothing runs on it that this script does not stop.
cat > "$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
mkfifo "$work/busfd"
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --print-address=3 3>"$work/busfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 bus < "$work/busfd" || { echo "with-xvfb: the session bus did not start" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="$bus"
"$@"
