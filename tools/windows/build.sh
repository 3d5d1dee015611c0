#!/usr/bin/env bash
# The Windows (x86-64) build of ZM, cross-compiled on Debian.
#
#   tools/windows/build.sh [all]   everything: Debian packages, the cached Qt
#                                  and libraries, ZM, the program folder and
#                                  the installer
#   tools/windows/build.sh cache   only the Qt and libraries cache
#   tools/windows/build.sh compile ZM and zm-protect against the cached Qt
#                                  (the check that the Windows code compiles)
#   tools/windows/build.sh tests   also the test programs and the tour
#   tools/windows/build.sh stage   the program folder and the installers of
#                                  what was built
#
# Several steps may be named (tests stage): they share one look at the cache.
#
# Qt and the libraries come from Debian's source packages (Debian ships no Qt
# for MinGW) and are built once into ~/.cache/zm-windows/<key>, the key made
# of their versions, the compiler's and the build options: a second run only
# builds ZM. ZM_WINDOWS_CACHE moves the cache, ZM_WINDOWS_BUILD_DIR the result
# (default build-windows/ in the work tree), ZM_JOBS sets the parallel jobs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${ZM_JOBS:-$(nproc)}
cache_root=${ZM_WINDOWS_CACHE:-$HOME/.cache/zm-windows}
out=${ZM_WINDOWS_BUILD_DIR:-$root/build-windows}
triple=x86_64-w64-mingw32
toolchain=$here/mingw-x86_64.cmake

say() { printf 'zm windows: %s\n' "$*"; }
die() { say "$*" >&2; exit 1; }

# Only the 64-bit posix-thread compilers: the mingw-w64 meta package would
# also bring the i686 ones, which nothing here uses.
packages=(
  cmake ninja-build pkg-config ccache dpkg-dev xz-utils
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64 mingw-w64-tools
  autoconf automake libtool make
  qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev
  wixl msitools nsis imagemagick
  wine64 wine xvfb xauth x11-apps xdotool
)

source "$here/../debian-packages.sh"
deps() { install_missing "${packages[@]}"; }

# --- Debian source packages, through an apt configuration of our own -------
# The source entries are the machine's own archive entries with deb-src as
# their type, kept in the cache: nothing is written under /etc/apt.
apt_dir=$cache_root/apt
apt_opts=()

private_apt() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir"
    -o "Dir::Cache::archives=$apt_dir/archives"
    -o "Debug::NoLocking=1"
  )
  # root's files in the cache cannot be written by apt's own download user
  [ "$(id -u)" = 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
  local f
  : >"$apt_dir/sources.list"
  rm -f "$apt_dir"/sources.list.d/*
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  # Read the index again at most once a day: a second run needs no network.
  if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null | head -1)" ]; then
    say "reading Debian's source index"
    apt-get "${apt_opts[@]}" update -qq || say "the source index could not be read; using the one kept"
  fi
}

# The newest version of a source package in the index (with its epoch).
src_version() {
  local v best=
  for v in $(apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  printf '%s' "$best"
}

# Fetches a source package into the work folder (once).
fetch_src() {
  local pkg=$1 ver=$2 dir=$work/src
  mkdir -p "$dir"
  if ! ls "$dir/${pkg}_${ver#*:}".dsc >/dev/null 2>&1; then
    say "fetching the source package $pkg $ver"
    (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$ver" >/dev/null) ||
      ls "$dir/${pkg}_${ver#*:}".dsc >/dev/null 2>&1 || die "the source package $pkg could not be fetched"
  fi
}

# --- the cache: Qt and the libraries for Windows -----------------------------
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  # Windows' OpenGL loading stays out from the first configure: with it the
  # platform plugin needs the dynamic GL loader, which ZM does not use.
  -DINPUT_opengl=no
  # Debian's tarball drops wintab.h; ZM needs no tablet events.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_dbus=OFF -DFEATURE_sql_odbc=ON -DFEATURE_sql_mysql=ON
  -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_ibase=OFF
  -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
)
mariadb_options=(
  -DCMAKE_BUILD_TYPE=Release -DWITH_SSL=SCHANNEL -DWITH_UNIT_TESTS=OFF
  -DWITH_EXTERNAL_ZLIB=OFF -DWITH_CURL=OFF
  # Built into the library, so no plugin folder is looked for at run time
  # (a MySQL 8 server asks for caching_sha2_password).
  -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC
  -DCLIENT_PLUGIN_CLIENT_ED25519=STATIC -DCLIENT_PLUGIN_DIALOG=STATIC
  -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=OFF -DCLIENT_PLUGIN_REMOTE_IO=OFF
  -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF
)

declare -A ver
cache_key() {
  local p
  for p in qt6-base libsodium qrencode mariadb; do
    ver[$p]=$(src_version "$p")
    [ -n "${ver[$p]}" ] || die "no source package $p in the archive's index"
  done
  local gcc mingw
  gcc=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix)
  mingw=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
  key_text="qt6-base ${ver[qt6-base]} libsodium ${ver[libsodium]} qrencode ${ver[qrencode]}"
  key_text+=" mariadb ${ver[mariadb]} gcc $gcc mingw-w64 $mingw googletest $(dpkg-query -W -f='${Version}' googletest)"
  key_text+=" qt: ${qt_options[*]} mariadb: ${mariadb_options[*]} toolchain: $(sha256sum <"$toolchain" | cut -c1-12)"
  local qv=${ver[qt6-base]%%+*}
  key="qt-${qv#*:}-$(printf '%s' "$key_text" | sha256sum | cut -c1-12)"
  prefix=$cache_root/$key
  work=$cache_root/work/$key
}

# The upstream tarball of a fetched source package (not its signature).
orig_tarball() {
  local t
  for t in "$work/src/$1_$2".orig.tar.*; do
    case "$t" in *.asc) ;; *) [ -f "$t" ] && { printf '%s' "$t"; return 0; } ;; esac
  done
  die "no upstream tarball of $1 $2 in $work/src"
}

stamp() { [ -f "$work/stamps/$1" ]; }
stamped() { mkdir -p "$work/stamps" && touch "$work/stamps/$1"; }
tool_env() {
  export CC=$triple-gcc-posix CXX=$triple-g++-posix
}

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Unpacks the upstream tarball of a fetched source package into $work/NAME
# (fresh); more arguments go to tar (which members).
unpack_orig() {
  local pkg=$1 v=${ver[$1]#*:}
  shift
  rm -rf "${work:?}/$pkg" && mkdir -p "$work/$pkg"
  tar -xf "$(orig_tarball "$pkg" "${v%-*}")" -C "$work/$pkg" --strip-components=1 "$@"
}

# configure && make && make install, quietly, in a source tree, for Windows
# into the cache's prefix; more arguments go to configure.
autotools_build() {
  local s=$1
  shift
  (cd "$s" && ./configure -q --host=$triple CC=$triple-gcc-posix --prefix="$prefix" \
    --disable-dependency-tracking "$@" >/dev/null &&
    make -s -j "$jobs" >/dev/null && make -s install >/dev/null)
}

build_sodium() {
  stamp sodium && return 0
  fetch_src libsodium "${ver[libsodium]}"
  local s=$work/libsodium
  rm -rf "$s" && (cd "$work/src" && dpkg-source -x --no-check "libsodium_${ver[libsodium]#*:}.dsc" "$s" >/dev/null)
  say "building libsodium"
  (cd "$s" && { [ -x configure ] || ./autogen.sh -s >/dev/null 2>&1; })
  autotools_build "$s" --disable-static
  stamped sodium
}

build_qrencode() {
  stamp qrencode && return 0
  fetch_src qrencode "${ver[qrencode]}"
  unpack_orig qrencode
  say "building qrencode"
  autotools_build "$work/qrencode" --without-tools --enable-static --disable-shared
  stamped qrencode
}

build_mariadb() {
  stamp mariadb && return 0
  fetch_src mariadb "${ver[mariadb]}"
  say "unpacking MariaDB Connector/C"
  unpack_orig mariadb --wildcards '*/libmariadb/*'
  say "building MariaDB Connector/C"
  cmake -S "$work/mariadb/libmariadb" -B "$work/mariadb-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "${mariadb_options[@]}" >"$work/mariadb-configure.log"
  cmake --build "$work/mariadb-build" -j "$jobs" >"$work/mariadb-build.log"
  cmake --install "$work/mariadb-build" >/dev/null
  stamped mariadb
}

build_gtest() {
  stamp gtest && return 0
  say "building GoogleTest"
  cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -Dgtest_disable_pthreads=OFF "${launcher[@]}" >"$work/gtest-configure.log"
  cmake --build "$work/gtest-build" -j "$jobs" >"$work/gtest-build.log"
  cmake --install "$work/gtest-build" >/dev/null
  stamped gtest
}

build_qt() {
  stamp qt && return 0
  fetch_src qt6-base "${ver[qt6-base]}"
  local s=$work/qtbase
  if ! stamp qt-source; then
    rm -rf "$s"
    say "unpacking qtbase with Debian's patches"
    (cd "$work/src" && dpkg-source -x --no-check "qt6-base_${ver[qt6-base]#*:}.dsc" "$s" >/dev/null)
    stamped qt-source
  fi
  if ! stamp qt-configure; then
    say "configuring qtbase"
    rm -rf "$work/qt-build"
    cmake -S "$s" -B "$work/qt-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_INSTALL_PREFIX="$prefix/qt" -DQT_HOST_PATH=/usr \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DMySQL_INCLUDE_DIR="$prefix/include/mariadb" -DMySQL_LIBRARY="$prefix/lib/mariadb/liblibmariadb.dll.a" \
      "${launcher[@]}" "${qt_options[@]}" >"$work/qt-configure.log" 2>&1 ||
      die "qtbase did not configure: see $work/qt-configure.log"
    stamped qt-configure
  fi
  say "building qtbase ($jobs jobs; log: $work/qt-build.log)"
  cmake --build "$work/qt-build" -j "$jobs" >"$work/qt-build.log" 2>&1 ||
    die "qtbase did not build: see $work/qt-build.log"
  cmake --install "$work/qt-build" >"$work/qt-install.log" 2>&1
  stamped qt
}

cache_read=
cache() {
  # Once for every step of a run.
  [ -z "$cache_read" ] || return 0
  cache_read=1
  private_apt
  cache_key
  mkdir -p "$out"
  # For the checks under wine (tools/windows/wine.sh): where the DLLs are.
  printf '%s\n' "$prefix" >"$out/cache-prefix"
  if [ -f "$prefix/.complete" ]; then
    say "Qt and libraries from the cache $prefix"
    return 0
  fi
  say "building Qt and the libraries into $prefix (once for these versions)"
  mkdir -p "$prefix" "$work"
  printf '%s\n' "$key_text" >"$prefix/key.txt"
  tool_env
  local t0=$SECONDS
  build_sodium
  build_qrencode
  build_mariadb
  build_gtest
  unset CC CXX
  build_qt
  touch "$prefix/.complete"
  say "cache built in $((SECONDS - t0)) s: $(du -sh "$prefix" | cut -f1) kept in $prefix," \
    "$(du -sh "$work" | cut -f1) of sources and build trees in $work (may be deleted)"
}

source "$here/zm-build.sh"

# Several steps run in one go read the index and the cache once.
[ $# -gt 0 ] || set -- all
for step in "$@"; do
  case "$step" in
    cache) deps; cache ;;
    compile) deps; cache; zm_build ZM zm-protect ;;
    tests) deps; cache; zm_build all ;;
    all) deps; cache; zm_build ZM zm-protect; stage; installers ;;
    stage) cache; stage; installers ;;
    *) echo "usage: tools/windows/build.sh [all|cache|compile|tests|stage]..." >&2; exit 2 ;;
  esac
done
