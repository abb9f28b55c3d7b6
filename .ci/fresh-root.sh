#!/usr/bin/env bash
# Proves the README's commands on a fresh Debian 12: makes a minimal root with debootstrap (from this
# machine's own apt sources), clones a branch of this repository into it and runs `make test` there, as
# root, with nothing cached. The root gets its own /proc, its own pseudo-terminals and no serial devices,
# so no test in it can reach this machine's real ports.
#
#   .ci/fresh-root.sh <folder> [branch]      (as root; the folder must not exist yet)
#
# Environment: FRESH_CPUS  processors the run may use (default 0-7), FRESH_MIRROR  Debian mirror for
# debootstrap (default: the first of this machine's sources), FRESH_ENV  variables for the run inside
# (e.g. "CC=/usr/bin/cc CXX=/usr/bin/c++"). A minimal Debian has no make: it is installed first.
set -euo pipefail
root=${1:?folder of the new root}
branch=${2:-$(git -C "$(dirname "$0")/.." rev-parse --abbrev-ref HEAD)}
repo=$(cd "$(dirname "$0")/.." && git rev-parse --path-format=absolute --git-common-dir)
[ ! -e "$root" ] || { echo "fresh-root: $root exists already" >&2; exit 1; }
mirror=${FRESH_MIRROR:-$(sed -n -E 's/^URIs:[[:space:]]*([^[:space:]]+).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)}
mirror=${mirror:-http://deb.debian.org/debian}

log() { echo "fresh-root: $(date -u +%H:%M:%S) $*"; }
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() { mount "$@"; mounted+=("${@: -1}"); }

command -v debootstrap >/dev/null || { echo "fresh-root: debootstrap is missing (apt-get install debootstrap)" >&2; exit 1; }
log "debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1
# The machine's own package sources (the deb-src entries for wxWidgets are derived from them at run time).
rm -f "$root/etc/apt/sources.list"
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list /etc/apt/sources.list; do
  [ -f "$f" ] || continue
  if [ "$f" = /etc/apt/sources.list ]; then cp "$f" "$root/etc/apt/"; else cp "$f" "$root/etc/apt/sources.list.d/"; fi
done
shopt -u nullglob
cp /etc/resolv.conf "$root/etc/resolv.conf"
# What the Debian installer writes and debootstrap leaves out: without it "localhost" is no name.
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' > "$root/etc/hosts"
echo labtest > "$root/etc/hostname"
# No serial devices at all, and pseudo-terminals of the root's own.
rm -f "$root"/dev/ttyS* "$root/dev/ptmx"
ln -s pts/ptmx "$root/dev/ptmx"
bind -t proc proc "$root/proc"
bind -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
bind -t tmpfs tmpfs "$root/dev/shm"
bind -t sysfs -o ro sysfs "$root/sys"
bind -t tmpfs tmpfs "$root/run"

log "cloning $branch"
git clone -q --branch "$branch" "$repo" "$root/root/lab"
cpus=${FRESH_CPUS:-0-7}
log "make test in the fresh root (processors $cpus)"
start=$(date +%s)
set +e
taskset -c "$cpus" chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb LANG=C.UTF-8 \
  ${FRESH_ENV:-} bash -c 'cd /root/lab && apt-get update -qq && apt-get install -y -qq make >/dev/null && make test'
status=$?
set -e
log "make test ended with $status after $(( $(date +%s) - start )) s"
exit $status
