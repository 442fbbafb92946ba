#!/usr/bin/env bash
# scripts/setup.sh against a stand-in package manager: apt-get, dpkg-query,
# sudo, id and npm on PATH that record what they are asked, for a user who is
# not root. Nothing is installed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
export STANDIN=$work
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cat >"$bin/id" <<'SH'
#!/bin/sh
[ "$1" = -u ] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
SH
cat >"$bin/sudo" <<'SH'
#!/bin/sh
echo "sudo $*" >>"$STANDIN/log"
exec "$@"
SH
cat >"$bin/npm" <<'SH'
#!/bin/sh
echo "npm $*" >>"$STANDIN/log"
SH
# Installed: the packages listed in $STANDIN/installed.
cat >"$bin/dpkg-query" <<'SH'
#!/bin/sh
for last; do :; done
echo "dpkg-query $last" >>"$STANDIN/log"
if grep -qx -- "$last" "$STANDIN/installed" 2>/dev/null; then
  printf 'install ok installed'
  exit 0
fi
echo "dpkg-query: no packages found matching $last" >&2
exit 1
SH
# $STANDIN/lists-held: how many more times update finds the lists' lock held.
# $STANDIN/dpkg-held: the dpkg lock is held, so install without a timeout is
# refused and with one waits (as apt does) and goes on.
cat >"$bin/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} LC_ALL=${LC_ALL:-}]" >>"$STANDIN/log"
timeout=0
for a; do
  case "$a" in DPkg::Lock::Timeout=*) timeout=${a#*=} ;; esac
done
for a; do
  case "$a" in
    update)
      held=$(cat "$STANDIN/lists-held" 2>/dev/null || echo 0)
      if [ "$held" -gt 0 ]; then
        echo $((held - 1)) >"$STANDIN/lists-held"
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (unattended-upgr)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        exit 100
      fi
      exit 0 ;;
    install)
      if [ -f "$STANDIN/dpkg-held" ]; then
        if [ "$timeout" -eq 0 ]; then
          echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
          echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
          exit 100
        fi
        echo "waited up to $timeout s" >>"$STANDIN/log"
      fi
      exit 0 ;;
  esac
done
exit 0
SH
chmod +x "$bin"/*

# Runs setup.sh with the stand-ins; its output in $work/out, its exit code
# in $code.
setup() {
  rm -f "$work/log" "$work/lists-held" "$work/dpkg-held"
  touch "$work/log"
  code=0
  PATH="$bin:$PATH" "$repo/scripts/setup.sh" "$@" >"$work/out" 2>&1 || code=$?
}

play_set="g++ cmake ninja-build pkg-config libsdl2-dev"

# Playing asks for the game's needs alone, and installs them through sudo.
setup play
[ $code -eq 0 ] || fail "setup.sh play exited $code: $(cat "$work/out")"
asked=$(sed -n 's/^dpkg-query //p' "$work/log" | tr '\n' ' ')
[ "$asked" = "$play_set " ] || fail "setup.sh play asked about: $asked"
grep -q "^sudo env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get .* update" "$work/log" ||
  fail "no update through sudo: $(cat "$work/log")"
install=$(grep '^apt-get .* install ' "$work/log" || true)
[ "$(grep -c . <<<"$install")" -eq 1 ] || fail "not one install: $install"
case "$install" in
  *"--no-install-recommends $play_set [DEBIAN_FRONTEND=noninteractive LC_ALL=C]") ;;
  *) fail "install is not of the game's needs: $install" ;;
esac
for tool in libpng-dev libgtest-dev clang-format xvfb xdotool x11-apps libbenchmark-dev emscripten chromium; do
  ! grep -qw -- "$tool" "$work/log" || fail "setup.sh play asked for $tool"
done
! grep -q '^npm' "$work/log" || fail "setup.sh play ran npm"
! grep -q waiting "$work/out" || fail "waited for a lock nobody held: $(cat "$work/out")"

# With everything there, nothing is installed.
printf '%s\n' $play_set >"$work/installed"
setup play
[ $code -eq 0 ] || fail "setup.sh play with all installed exited $code"
! grep -q '^apt-get\|^sudo' "$work/log" || fail "installed what was there: $(cat "$work/log")"
rm -f "$work/installed"

# Another package manager holds the lists' lock for two updates and the dpkg
# lock for the install: said once, waited for, then installed.
setup_held() {
  rm -f "$work/log"
  touch "$work/log"
  echo 2 >"$work/lists-held"
  touch "$work/dpkg-held"
  code=0
  PATH="$bin:$PATH" "$repo/scripts/setup.sh" play >"$work/out" 2>&1 || code=$?
}
setup_held
[ $code -eq 0 ] || fail "setup.sh play with the locks held exited $code: $(cat "$work/out")"
[ "$(grep -c 'waiting for it' "$work/out")" -eq 2 ] ||
  fail "not said once for each lock: $(cat "$work/out")"
grep -q 'holds apt.s lock, process 4242 (unattended-upgr); waiting' "$work/out" ||
  fail "the holder is not named: $(cat "$work/out")"
[ "$(grep -c '^sudo .* update' "$work/log")" -eq 3 ] || fail "update not tried until the lock was free"
[ "$(grep -c '^sudo .* install ' "$work/log")" -eq 2 ] || fail "install not tried again with a timeout"
grep -q '^waited up to [1-9][0-9]* s' "$work/log" || fail "install was not given apt's lock timeout"
grep -q 'DPkg::Lock::Timeout=0 install' "$work/log" || fail "the first install did not ask at once"

# A set it does not know.
setup games
[ $code -eq 2 ] || fail "an unknown set exited $code"

if [ $failures -gt 0 ]; then exit 1; fi
echo "setup.sh: the play set alone, and held locks waited for"
