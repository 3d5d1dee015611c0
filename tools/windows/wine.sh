# Running the Windows build under wine: a private WINEPREFIX (kept in the
# cache, made once), the DLL folders of the cached Qt for the programs of the
# build tree, and an Xvfb of its own for the windows (sourced by tools/zm).

source "$(dirname "${BASH_SOURCE[0]}")/zm-build.sh"

# A Unix path as a Windows program sees it (wine's drive Z: is /).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

wine_env() {
  local out=$1 prefix
  [ -f "$out/cache-prefix" ] || { echo "no Windows build in $out: run tools/zm windows first" >&2; return 1; }
  prefix=$(cat "$out/cache-prefix")
  export WINEPREFIX=${ZM_WINEPREFIX:-${ZM_WINDOWS_CACHE:-$HOME/.cache/zm-windows}/wine}
  export WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko: nothing here needs them, and their installers would ask.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "zm: making the wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  # The folders a program folder takes its DLLs from (dll_dirs).
  local triple=x86_64-w64-mingw32 d
  WINEPATH=
  while read -r d; do
    WINEPATH+="${WINEPATH:+;}$(winpath "$d")"
  done < <(dll_dirs)
  export WINEPATH
  export QT_PLUGIN_PATH
  QT_PLUGIN_PATH=$(winpath "$prefix/qt/plugins")
}

xvfb_pid=
# Xvfb takes a free display itself and names it once it is ready: no other
# run's server is taken for ours.
start_xvfb() {
  local f d= i
  f=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$f" >/dev/null 2>&1 &
  xvfb_pid=$!
  for i in $(seq 1 100); do
    d=$(cat "$f")
    [ -n "$d" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$f"
  [ -n "$d" ] || { echo "zm: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$d"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# Waits until a window whose title matches appears (seconds at most).
wait_window() {
  local name=$1 seconds=$2 i
  for i in $(seq 1 $((seconds * 2))); do
    xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 | grep . && return 0
    sleep 0.5
  done
  return 1
}

screenshot() { import -window root "$1"; }
