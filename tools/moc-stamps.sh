# Sourced by tools/zm and the Windows build.
#
# CMake's automatic moc does not always look again at a target's headers when
# a header is new since the last build: a new class with Q_OBJECT then fails
# to link ("undefined reference to vtable"). When the set of headers changed
# since the last build in a build folder, the moc stamps there go, so that the
# next build reads every header again. A fresh folder has nothing to remove.
#
#   refresh_moc_stamps BUILD_DIR SOURCE_ROOT
refresh_moc_stamps() {
  local dir=$1 src=$2 now was=
  now=$(cd "$src" && find src tests bench -name '*.h' 2>/dev/null | LC_ALL=C sort | cksum)
  [ -f "$dir/.zm-headers" ] && was=$(cat "$dir/.zm-headers")
  if [ "$now" != "$was" ]; then
    find "$dir" -path '*_autogen/timestamp' -delete 2>/dev/null || true
    mkdir -p "$dir"
    printf '%s\n' "$now" >"$dir/.zm-headers"
  fi
}
