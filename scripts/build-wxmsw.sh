#!/usr/bin/env bash
# Builds wxWidgets for Windows (wxMSW, static, 64 bit) with the MinGW-w64 cross compiler, from Debian's own
# source package of the wxWidgets that the Linux build uses, and keeps the result in a cache outside the
# build tree. A second run with the same source version finds the cache and builds nothing.
#
#   scripts/build-wxmsw.sh          prints the install folder (holding bin/wx-config) on its last line
#
# Environment: LAB_WXMSW_CACHE  folder of the cache (default /var/cache/labsuite, else ~/.cache/labsuite
#                               when that cannot be written)
#              LAB_WXMSW_JOBS   parallel compile jobs (default: all processors)
set -euo pipefail

host=x86_64-w64-mingw32
srcpkg=wxwidgets3.2
# The Linux build's wxWidgets: its source version keys the cache, so both builds come from the same source.
binpkg=libwxgtk3.2-dev

log() { echo "build-wxmsw: $*" >&2; }

version=$(dpkg-query -W -f='${source:Version}' "$binpkg" 2>/dev/null || true)
[ -n "$version" ] || { log "$binpkg is not installed (scripts/install-packages.sh installs it)"; exit 1; }
command -v "$host-g++" >/dev/null || { log "$host-g++ is missing (scripts/install-packages.sh installs it)"; exit 1; }

cache=${LAB_WXMSW_CACHE:-/var/cache/labsuite}
if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  if [ -z "${LAB_WXMSW_CACHE:-}" ] && $sudo mkdir -p "$cache" 2>/dev/null &&
     $sudo chown "$(id -u):$(id -g)" "$cache" 2>/dev/null; then :; else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/labsuite
    mkdir -p "$cache"
  fi
fi
prefix=$cache/wxmsw-$version
if [ -x "$prefix/bin/wx-config" ] && [ -f "$prefix/.complete" ]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

# Only one build per cache at a time; a second caller waits and then finds the result.
exec 9>"$cache/.wxmsw.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

start=$(date +%s)
work=$(mktemp -d "$cache/.wxmsw-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

# apt-get source needs deb-src entries. They are made from the machine's own package sources, in a private
# apt configuration, so neither the system's settings nor its package lists change.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
shopt -s nullglob
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >> "$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  # deb822 stanzas: a stanza of binary packages gets the matching source entry.
  sed -E 's/^Types:[[:space:]].*$/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
shopt -u nullglob
touch "$apt_dir/sources.list"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir"
  -o "Dir::Cache::archives=$apt_dir/archives"
  -o "Debug::NoLocking=1"
)
# As root apt fetches as its own user, which cannot write into this private folder.
[ "$(id -u)" -ne 0 ] || apt_opts+=(-o "APT::Sandbox::User=root")
log "fetching the source of $srcpkg $version"
# A repository without sources makes update complain; what counts is whether the source is found.
apt-get "${apt_opts[@]}" -qq update || log "some source indexes could not be fetched"
(cd "$work" && apt-get "${apt_opts[@]}" -qq --only-source source "$srcpkg=$version" >/dev/null) ||
  { log "the source package $srcpkg $version could not be fetched through this machine's package sources" \
        "(deb-src entries made from /etc/apt/sources.list*); is the mirror reachable?"; exit 1; }
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$srcpkg-*" | head -n1)
[ -n "$src" ] || { log "no source tree of $srcpkg unpacked"; exit 1; }

# The caller's environment must not choose the compilers: CMake hands its own host compilers to every
# process it starts (CC, CXX), and autoconf prefers those over the MinGW ones. The triplet's tools are named
# here, and no host flags or preprocessor options reach the cross build.
unset CC CXX CPP CXXCPP CFLAGS CXXFLAGS CPPFLAGS LDFLAGS LIBS AR RANLIB STRIP WINDRES RC NM LD OBJDUMP DLLTOOL
unset MAKEFLAGS MFLAGS PKG_CONFIG_PATH PKG_CONFIG_LIBDIR CONFIG_SITE
cross_tools=(
  CC="$host-gcc" CXX="$host-g++" CPP="$host-gcc -E" CXXCPP="$host-g++ -E"
  AR="$host-ar" RANLIB="$host-ranlib" STRIP="$host-strip" WINDRES="$host-windres" RC="$host-windres"
  NM="$host-nm" LD="$host-ld" DLLTOOL="$host-dlltool" OBJDUMP="$host-objdump"
)
for tool in gcc g++ ar ranlib strip windres nm ld; do
  command -v "$host-$tool" >/dev/null || { log "$host-$tool is missing (scripts/install-packages.sh installs it)"; exit 1; }
done

# Static wxMSW with what the programs use: core, base and the advanced controls. The image libraries and
# the large optional parts stay out; zlib comes from Debian's MinGW zlib package.
mkdir -p "$work/build"
cd "$work/build"
log "configuring"
"$src/configure" --host="$host" --build="$(gcc -dumpmachine)" --prefix="$prefix" "${cross_tools[@]}" \
  --with-msw --disable-shared --enable-unicode --disable-debug_info \
  --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-liblzma \
  --without-expat --without-regex --without-opengl \
  --disable-svg --disable-stc --disable-richtext --disable-propgrid --disable-ribbon --disable-aui \
  --disable-xrc --disable-webview --disable-mediactrl --disable-html --disable-webrequest \
  --disable-precomp-headers >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; log "configure failed"; exit 1; }
log "building"
make -j"${LAB_WXMSW_JOBS:-$(nproc)}" >"$work/make.log" 2>&1 ||
  { tail -n 40 "$work/make.log" >&2; log "build failed"; exit 1; }
rm -rf "$prefix"
make install >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; log "install failed"; exit 1; }
touch "$prefix/.complete"
log "built in $(( $(date +%s) - start )) s: $prefix"
echo "$prefix"
