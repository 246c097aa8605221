#!/usr/bin/env bash
# Runs the README's test command on Debian 13 from a Debian 12 machine: a
# fresh minimal trixie chroot made by mmdebstrap from this machine's own
# Debian archive, the tracked files copied in, then
# `bash scripts/test.sh -DRUKIMO_WERROR=ON` inside it, as a new user on
# Debian 13 would run it. Fails when the tests fail, and when the Orca or
# Wayland tests did not run there.
#
#   test-debian13.sh [LOG_DIR]
#
# Needs root (chroot, mounts). Keeps CTest's summary (test.log) and the
# whole output of every test (LastTest.log, where orca_test lists what
# Orca spoke) in LOG_DIR, by default build-debian13.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "test-debian13.sh makes a chroot and mounts in it: run it as root." >&2
  exit 1
fi

log_dir=$(mkdir -p "${1:-build-debian13}" && cd "${1:-build-debian13}" && pwd)
started=$SECONDS

# The archive this machine installs from, each of its Debian suites
# (release, -updates, -security) taken to the same suite of trixie.
# Sources of other suites (third-party archives) are left out.
host=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirrors=()
add_mirror() { # URI SUITE COMPONENTS...
  local uri=$1 suite=$2
  shift 2
  case "$suite" in
  "$host" | "$host"-updates | "$host"-security) ;;
  *) return 0 ;;
  esac
  mirrors+=("deb $uri trixie${suite#"$host"} $*")
}
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  # deb822 stanzas: Types, URIs, Suites and Components, a blank line between.
  while IFS=$'\t' read -r types uris suites components; do
    case " $types " in *" deb "*) ;; *) continue ;; esac
    for uri in $uris; do
      for suite in $suites; do
        # shellcheck disable=SC2086 # components are words
        add_mirror "$uri" "$suite" $components
      done
    done
  done < <(awk '
    function flush() { if (uris != "") print types "\t" uris "\t" suites "\t" comps; types = uris = suites = comps = ""; enabled = 1 }
    BEGIN { enabled = 1 }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    tolower($1) == "enabled:" && tolower($2) == "no" { enabled = 0 }
    tolower($1) == "types:" { $1 = ""; types = $0 }
    tolower($1) == "uris:" { $1 = ""; if (enabled) uris = $0 }
    tolower($1) == "suites:" { $1 = ""; suites = $0 }
    tolower($1) == "components:" { $1 = ""; comps = $0 }
    END { flush() }' "$file")
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  # One-line sources: deb [options] URI SUITE COMPONENTS...
  while read -r type rest; do
    [ "$type" = deb ] || continue
    rest=$(echo "$rest" | sed 's/^\[[^]]*\] *//')
    # shellcheck disable=SC2086 # URI, suite and components are words
    add_mirror $rest
  done <"$file"
done
if [ ${#mirrors[@]} -eq 0 ]; then
  echo "No Debian $host source found in /etc/apt to take trixie from." >&2
  exit 1
fi
printf 'Debian 13 from: %s\n' "${mirrors[@]}"

root=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-debian13.XXXXXX")
mounted=()
finish() {
  # What the tests left running inside the chroot goes first, so that
  # nothing holds its mounts.
  local link pid
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] || continue
    pid=${link#/proc/}
    kill -9 "${pid%/root}" 2>/dev/null || true
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  # Never removes across a mount still in place.
  if ! grep -q " $root/" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "Left $root: something is still mounted in it." >&2
  fi
}
trap finish EXIT
trap 'exit 130' INT TERM

mmdebstrap --variant=minbase --mode=root trixie "$root" "${mirrors[@]}"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in() { # ARGS... TARGET
  mount "$@"
  mounted+=("${*: -1}")
}
mount_in -t proc proc "$root/proc"
mount_in -t sysfs sysfs "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs -o mode=1777 shm "$root/dev/shm"

mkdir "$root/rukimo"
git ls-files -z | tar --null -T - -cf - | tar -C "$root/rukimo" -xf -

status=0
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 \
  bash -c 'cd /rukimo && bash scripts/test.sh -DRUKIMO_WERROR=ON' 2>&1 | tee "$log_dir/test.log" ||
  status=$?
cp "$root/rukimo/build/Testing/Temporary/LastTest.log" "$log_dir/" 2>/dev/null || true

# The tests that need what only a real session has must have run, not
# skipped: Orca in the accessibility session, and the game under the
# test compositor.
for test in orca_test wayland_game_server-side wayland_game_client-side; do
  if ! grep -Eq "Test +#[0-9]+: $test \.+ +Passed" "$log_dir/test.log"; then
    echo "FAIL: $test did not pass on Debian 13 (skipped or failed)" >&2
    status=1
  fi
done
echo "Debian 13 run took $((SECONDS - started)) s"
exit "$status"
