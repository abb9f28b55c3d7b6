#!/usr/bin/env bash
# Tries Kalmisto without hardware: a simulated 24C16 on a simulated EasyI2C adapter at LPT1, reached by the
# real program through the preloaded port simulation (build/lib/libportsim.so).
#   scripts/try-kalmisto.sh            writes a sample image, verifies it, reads the chip back, saves it
#   scripts/try-kalmisto.sh --window   opens the program on the same rig, to try its menus and buttons
# Everything lands in a fresh scratch folder, whose path it prints; nothing reaches a real port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prog="$root/build/bin/Kalmisto"
lib="$root/build/lib/libportsim.so"
for f in "$prog" "$lib"; do
    [[ -e "$f" ]] || { echo "try-kalmisto: $f is missing; build it first (make, or cmake --build build --target Kalmisto portsim)" >&2; exit 2; }
done
if [[ -z "${DISPLAY:-}" ]]; then
    echo "try-kalmisto: needs an X display (or run it as: scripts/with-xvfb.sh scripts/try-kalmisto.sh)" >&2
    exit 2
fi

dir=$(mktemp -d /tmp/try-kalmisto-XXXXXX)
mkdir -p "$dir/lock"
# The chip starts with a counting pattern, so a read shows something; the sample image is text.
python3 -c "import sys; sys.stdout.buffer.write(bytes(i & 0xFF for i in range(2048)))" > "$dir/chip-start.bin"
python3 -c "import sys; sys.stdout.buffer.write((b'Kalmisto on a simulated 24C16. ' * 67)[:2048])" > "$dir/sample.bin"

cat > "$dir/rig.txt" <<RIG
# The simulated machine: LPT1 with an EasyI2C adapter and a 24C16 on it.
stem parport $dir/parport
stem serial $dir/ttyS
lockdir $dir/lock
lpt 0 base 0x378 cable easyi2c
lpt 1 base 0x278
chip U1 24C16 on lpt0 load chip-start.bin
dump U1 chip-now.bin
report report.txt
time virtual access-ns 1000
RIG

cat > "$dir/e2p.ini" <<INI
InterfaceType=EasyI2C-API
PortNumber=1
ParportDevName=$dir/parport
ttyDevDir=$dir
ttyDevName=ttyS
ttyLockDir=$dir/lock
LPTPorts=378,278,3BC
BogoMipsX1000=1000
DeviceType=2416
INI

cat > "$dir/demo.e2s" <<SCRIPT
# Read what the chip holds, write the sample and verify it, read it back into a cleared buffer, save it.
SELECTDEVICE 2416
READ-ALL
SAVE-ALL $dir/before.hex intel-hex
LOAD-ALL $dir/sample.bin
WRITE&VERIFY-ALL
CLEARBUFFER
READ-ALL
SAVE-ALL $dir/after.bin bin
SCRIPT

run() {
    (cd "$dir" && KALMISTO_INI="$dir/e2p.ini" PORTSIM_CONFIG="$dir/rig.txt" LAB_NO_REAL_PORTS=1 \
        LD_PRELOAD="$lib" "$prog" "$@")
}

if [[ "${1:-}" == "--window" ]]; then
    echo "Kalmisto on a simulated 24C16 (EasyI2C at LPT1); files in $dir"
    run
    exit 0
fi

echo "Running $dir/demo.e2s"
status=0
run -s "$dir/demo.e2s" || status=$?
echo
echo "The chip before (first lines of before.hex):"
head -3 "$dir/before.hex"
echo "The chip now (its memory as the simulation holds it):"
head -c 64 "$dir/chip-now.bin" | od -A x -t x1z
if cmp -s "$dir/sample.bin" "$dir/chip-now.bin" && cmp -s "$dir/sample.bin" "$dir/after.bin"; then
    echo "Written, verified and read back: the chip and after.bin hold sample.bin."
else
    echo "The chip does not hold sample.bin (script status $status)."
    status=1
fi
echo "Simulation report: $dir/report.txt"
grep -E '^(virtual_ns|accesses|violations|chip\.U1\.write_cycles)=' "$dir/report.txt" || true
exit "$status"
