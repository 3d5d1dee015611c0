# ZM against the cached Qt, the program folder and the installers
# (sourced by build.sh, which sets prefix, out, root, jobs, launcher; and by
# wine.sh for dll_dirs, with prefix and triple).

source "$(dirname "${BASH_SOURCE[0]}")/../moc-stamps.sh"

# The Windows folders whose DLLs a program folder may take.
dll_dirs() {
  printf '%s\n' "$prefix/qt/bin" "$prefix/bin" "$prefix/lib/mariadb" \
    "$(dirname "$($triple-gcc-posix -print-libgcc-file-name)")" \
    "/usr/$triple/lib"
}

zm_configure() {
  local bdir=$out/build
  mkdir -p "$bdir"
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= \
    "$prefix/qt/bin/qt-cmake" -S "$root" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "${launcher[@]}" -DCMAKE_PREFIX_PATH="$prefix" -DZM_WINDOWS_PREFIX="$prefix" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/zm-toolchain.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DZM_BUILD_TESTS=ON -DZM_BUILD_BENCH=OFF >"$out/configure.log" ||
    die "ZM did not configure for Windows: see $out/configure.log"
  refresh_moc_stamps "$bdir" "$root"
}

# Builds the given targets (or everything with "all").
zm_build() {
  zm_configure
  local t0=$SECONDS targets=()
  [ "$1" = all ] || targets=(--target "$@")
  say "building ${*} for Windows ($jobs jobs)"
  cmake --build "$out/build" -j "$jobs" "${targets[@]}"
  say "built in $((SECONDS - t0)) s: $out/build/bin"
}

# Windows' own DLLs: imports that no program folder carries.
system_dll() {
  local n=${1,,}
  case "$n" in
    api-ms-win-*|ext-ms-*) return 0 ;;
  esac
  case "${n%.*}" in
    kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|winspool|ws2_32|crypt32|secur32|\
    bcrypt|ncrypt|dwrite|d2d1|d3d9|d3d11|d3d12|dxgi|dwmapi|uxtheme|imm32|winmm|version|netapi32|\
    userenv|iphlpapi|dnsapi|mpr|msvcrt|shlwapi|odbc32|odbccp32|setupapi|wtsapi32|authz|shcore|comctl32|\
    rpcrt4|normaliz|dbghelp|wininet|winhttp|psapi|ntdll|mswsock|msimg32|usp10|gdiplus|opengl32|\
    propsys|runtimeobject|oleacc|wldap32|credui|cfgmgr32) return 0 ;;
  esac
  return 1
}

imports_of() {
  $triple-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'
}

# Copies into the folder every DLL that its programs and plugins import,
# again for what those DLLs import, and refuses an import that is neither
# found nor Windows' own.
stage_imports() {
  local dest=$1 queue=() f dll found d missing=()
  mapfile -t queue < <(find "$dest" -iname '*.exe' -o -iname '*.dll')
  local -A seen=()
  while [ ${#queue[@]} -gt 0 ]; do
    f=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
      [ -n "$dll" ] || continue
      [ -n "${seen[${dll,,}]:-}" ] && continue
      seen[${dll,,}]=1
      system_dll "$dll" && continue
      found=
      while read -r d; do
        found=$(find "$d" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
        [ -n "$found" ] && break
      done < <(dll_dirs)
      if [ -z "$found" ]; then
        missing+=("$dll (imported by $(basename "$f"))")
        continue
      fi
      cp "$found" "$dest/"
      queue+=("$dest/$(basename "$found")")
    done < <(imports_of "$f")
  done
  [ ${#missing[@]} -eq 0 ] || die "imports found nowhere: ${missing[*]}"
}

# The program folder: the two programs, the plugins Qt loads at run time
# (which no import names), the DLLs they import, stripped.
stage() {
  local bin=$out/build/bin dest=$out/ZM qt=$prefix/qt p
  [ -f "$bin/ZM.exe" ] || die "no $bin/ZM.exe: build first"
  rm -rf "$dest"
  mkdir -p "$dest"
  cp "$bin/ZM.exe" "$bin/zm-protect.exe" "$dest/"
  for p in platforms/qwindows styles/qwindowsvistastyle sqldrivers/qsqlodbc sqldrivers/qsqlmysql \
    imageformats/qico imageformats/qjpeg imageformats/qgif tls/qschannelbackend; do
    mkdir -p "$dest/$(dirname "$p")"
    cp "$qt/plugins/$p.dll" "$dest/$p.dll"
  done
  stage_imports "$dest"
  find "$dest" \( -iname '*.dll' -o -iname '*.exe' \) -exec "$triple-strip" --strip-unneeded {} +
  # Qt looks for its plugins beside the program, not in the folder it was
  # built for.
  printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$dest/qt.conf"
  say "program folder $dest: $(find "$dest" -type f | wc -l) files, $(du -sh "$dest" | cut -f1)"
}

zm_version() {
  sed -n 's/^project(ZM VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

# The NSIS lists of the program folder: what to install, and what the
# uninstaller removes (files, then their folders, deepest first).
nsis_lists() {
  local stage=$1 dir=$2 f d
  : >"$dir/files.nsh"
  : >"$dir/unfiles.nsh"
  while read -r d; do
    printf 'SetOutPath "$INSTDIR%s"\n' "${d:+\\${d//\//\\}}" >>"$dir/files.nsh"
    while read -r f; do
      printf 'File "%s"\n' "$stage/${d:+$d/}$f" >>"$dir/files.nsh"
      printf 'Delete "$INSTDIR\\%s"\n' "$(printf '%s' "${d:+$d/}$f" | tr / '\\')" >>"$dir/unfiles.nsh"
    done < <(find "$stage/$d" -maxdepth 1 -type f -printf '%f\n' | sort)
  done < <(cd "$stage" && find . -type d | sed 's|^\./\?||' | sort)
  while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "$(printf '%s' "$d" | tr / '\\')" >>"$dir/unfiles.nsh"
  done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r)
  printf 'SetOutPath "$INSTDIR"\n' >>"$dir/files.nsh"
}

installers() {
  local v
  v=$(zm_version)
  [ -n "$v" ] || die "no version in CMakeLists.txt"
  # Only this version's: the wine check installs the one it finds.
  rm -rf "$out/installer"
  mkdir -p "$out/installer"
  local t0=$SECONDS
  "$here/msi.sh" "$out/ZM" "$v" "$out/installer/ZM-$v-x64.msi"
  say "MSI in $((SECONDS - t0)) s: $out/installer/ZM-$v-x64.msi ($(du -h "$out/installer/ZM-$v-x64.msi" | cut -f1))"
  t0=$SECONDS
  nsis_lists "$out/ZM" "$out/installer"
  makensis -V2 -INPUTCHARSET UTF8 -DSTAGE="$out/ZM" -DVERSION="$v" \
    -DICON="$root/packaging/windows/zm.ico" -DFILES="$out/installer/files.nsh" \
    -DUNFILES="$out/installer/unfiles.nsh" -DSIZE_KB="$(du -sk "$out/ZM" | cut -f1)" \
    -DOUT="$out/installer/ZM-$v-setup.exe" "$root/packaging/windows/zm.nsi" >"$out/installer/nsis.log" ||
    die "makensis failed: see $out/installer/nsis.log"
  say "NSIS installer in $((SECONDS - t0)) s: $out/installer/ZM-$v-setup.exe ($(du -h "$out/installer/ZM-$v-setup.exe" | cut -f1))"
}
