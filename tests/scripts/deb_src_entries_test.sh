#!/usr/bin/env bash
# scripts/deb-src-entries on machines set up in different ways: each case is an apt
# folder's files and the deb-src stanzas expected from them.
#   deb_src_entries_test.sh PATH/TO/deb-src-entries
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME: runs the tool on $work/NAME (codename bookworm) against $work/NAME.expected.
check() {
  local name=$1
  if ! diff -u "$work/$name.expected" <("$tool" bookworm "$work/$name") >"$work/$name.diff"; then
    echo "FAIL: $name"
    cat "$work/$name.diff"
    failures=$((failures + 1))
  else
    echo "PASS: $name"
  fi
}

# A local mirror in one-line entries, with its own keyring and options; commented,
# deb-src and other suites' entries are left out.
mkdir -p "$work/mirror-one-line/sources.list.d"
cat >"$work/mirror-one-line/sources.list" <<'LIST'
# the office mirror
deb [arch=amd64 signed-by=/usr/share/keyrings/office-mirror.gpg] http://mirror.office.lan/debian bookworm main contrib
  deb http://mirror.office.lan/debian-security bookworm-security main # security
deb-src http://mirror.office.lan/debian bullseye main
# deb http://deb.debian.org/debian bookworm main
deb http://mirror.office.lan/debian bullseye main
LIST
cat >"$work/mirror-one-line/sources.list.d/vendor.list" <<'LIST'
deb [signed-by=/usr/share/keyrings/vendor.gpg] https://apt.vendor.test/repo stable main
LIST
cat >"$work/mirror-one-line.expected" <<'OUT'
Types: deb-src
URIs: http://mirror.office.lan/debian
Suites: bookworm
Components: main contrib
Signed-By: /usr/share/keyrings/office-mirror.gpg

Types: deb-src
URIs: http://mirror.office.lan/debian-security
Suites: bookworm-security
Components: main
OUT
check mirror-one-line

# deb822 entries: a snapshot mirror with the key written inline, a disabled entry, a
# vendor's repository, and an entry that already serves both kinds.
mkdir -p "$work/deb822/sources.list.d"
cat >"$work/deb822/sources.list.d/debian.sources" <<'LIST'
# the archive, through a proxy
Types: deb
URIs: http://proxy.lan:3142/debian
Suites: bookworm bookworm-updates bookworm-backports
Components: main non-free-firmware
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
URIs: http://old.lan/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb deb-src
URIs: http://proxy.lan:3142/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
cat >"$work/deb822/sources.list.d/node.sources" <<'LIST'
Types: deb
URIs: https://deb.vendor.test/node_20.x
Suites: nodistro
Components: main
LIST
cat >"$work/deb822.expected" <<'OUT'
Types: deb-src
URIs: http://proxy.lan:3142/debian
Suites: bookworm bookworm-updates bookworm-backports
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb-src
URIs: http://proxy.lan:3142/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
OUT
check deb822

# Nothing of this release: nothing printed (setup-windows then says so).
mkdir -p "$work/none/sources.list.d"
echo "deb http://deb.debian.org/debian bullseye main" >"$work/none/sources.list"
: >"$work/none.expected"
check none

[[ $failures -eq 0 ]]
