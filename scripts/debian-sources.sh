#!/usr/bin/env bash
# Prints, one line each, the apt sources of Debian's archive that this
# machine uses, for RELEASE instead of the machine's own release: every
# source whose suite is the machine's codename or one of its companions
# (-updates, -security) is kept with that suite renamed; sources of any
# other suite (a vendor's repository, a local folder) are left out. The
# chroots of the package's builds and tests are made from these, so they
# reach the same archive as the machine and nothing else.
#   scripts/debian-sources.sh RELEASE    (bookworm, trixie or unstable)
set -euo pipefail

release=${1:?usage: $0 RELEASE}
host=$(. /etc/os-release && echo "$VERSION_CODENAME")

apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
    awk -v host="$host" -v release="$release" '
        $1 != "deb" { next }
        $3 == host { suite = release }
        $3 ~ "^" host "-" {
            # unstable has no updates or security suites of its own.
            if (release == "unstable" || release == "sid") next
            suite = release substr($3, length(host) + 1)
        }
        $3 != host && $3 !~ "^" host "-" { next }
        {
            key = $2 " " suite
            if (!(key in components)) order[++n] = key
            if (index(" " components[key] " ", " " $4 " ") == 0)
                components[key] = components[key] (components[key] == "" ? "" : " ") $4
        }
        END {
            if (n == 0) { print "no source of Debian'"'"'s " host " on this machine" > "/dev/stderr"; exit 2 }
            for (i = 1; i <= n; i++) print "deb " order[i] " " components[order[i]]
        }'
