#!/usr/bin/env bash
# The web build's, the lint's and the browser tests' node scripts on a fresh Debian 12's own node
# (18), which is what `apt-get install nodejs` gives there, whatever node this machine has.
# Debian's packages are fetched with apt-get download and unpacked into CACHE, beside the
# system's node, never over it. Debian's node loads parts of itself from /usr/share/nodejs, so it
# runs in a mount namespace of its own in which that folder is the unpacked one.
# Usage: tests/web/debian_node.sh CACHE WEB_BUILD   (exit 77: this machine cannot run the check)
set -euo pipefail
cache=$(realpath -m "$1")
site=$(realpath "$2")
top=$(realpath "$(dirname "$0")/../..")
skip() { echo "skipped: $*"; exit 77; }

command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null || skip "no apt-get or dpkg-deb: not a Debian system"
[ -d /usr/share/nodejs ] || skip "/usr/share/nodejs is missing (tools/install-deps web installs node-acorn there)"
version=$(apt-cache madison nodejs | awk '$3 ~ /^18\./ { print $3; exit }')
[ -n "$version" ] || skip "apt offers no node 18.x: the apt sources are not Debian 12's (apt-cache policy nodejs)"

root=$cache/$version
if [ ! -x "$root/usr/bin/node" ]; then
  rm -rf "$cache"
  mkdir -p "$cache/debs"
  # The node, its library, and what the library needs beyond the C and C++ runtimes, which every
  # system has and which must stay the system's own.
  libnode=$(apt-cache depends "nodejs=$version" | awk '$1 == "Depends:" && $2 ~ /^libnode/ { print $2 }')
  deps=$(apt-cache depends "$libnode=$version" |
         awk '$1 == "Depends:" && $2 !~ /^(libc6|libgcc-s1|libstdc\+\+6)$/ { print $2 }' | sort -u)
  if ! (cd "$cache/debs" && apt-get download -qq "nodejs=$version" "$libnode=$version" $deps) \
       >"$cache/download.log" 2>&1; then
    cat "$cache/download.log" >&2
    exit 1
  fi
  for deb in "$cache"/debs/*.deb; do dpkg-deb -x "$deb" "$cache/unpacked"; done
  mv "$cache/unpacked" "$root"
fi
[ -x "$root/usr/bin/node" ] || { echo "apt-get download brought no node $version" >&2; exit 1; }

# The unpacked libraries' folders, whatever the machine's architecture calls them.
libs=$(find "$root" -name '*.so.*' -printf '%h\n' | sort -u | paste -sd:)

# Runs a command with Debian's node first on PATH and its folder of builtins in place.
in_debian_node() {
  local share=$root/usr/share/nodejs
  local env=(env "PATH=$root/usr/bin:$PATH" "LD_LIBRARY_PATH=$libs")
  local user=()
  [ "$(id -u)" -ne 0 ] && user=(--map-root-user)
  unshare "${user[@]}" --mount -- sh -c 'mount --bind "$0" /usr/share/nodejs && shift && exec "$@"' \
    "$share" _ "${env[@]}" "$@"
}
got=$(in_debian_node node --version 2>&1) || skip "no mount namespace for Debian's node here: $got"
case "$got" in v18.*) ;; *) echo "expected node 18, got: $got" >&2; exit 1 ;; esac
echo "Debian's node $got ($version) from $root"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$top"
# The publish step copies the app out of the build, and the service-worker step writes the same
# worker over the copy as the build's own node wrote over the build.
in_debian_node node platform/web/pwa/publish.mjs "$site" "$work/site"
cp "$work/site/sw.js" "$work/sw.built"
in_debian_node node platform/web/pwa/build-sw.mjs "$work/site"
cmp "$work/sw.built" "$work/site/sw.js"
# The display lists of the art, as the build made them.
in_debian_node node platform/web/lists/compile.mjs "$work/lists" assets/art/*.svg
cmp "$site/lists/start.dl" "$work/lists/start.dl"
cmp "$site/lists/rest.dl" "$work/lists/rest.dl"
# The JavaScript's lint and layout, which ./check runs first, on one file.
in_debian_node node node_modules/eslint/bin/eslint.js tests/web/server.mjs
in_debian_node node node_modules/prettier/bin/prettier.cjs --check tests/web/server.mjs
# A browser test: the local server, playwright-core driving Chromium, and node's test runner.
in_debian_node node --test tests/web/infra.test.mjs
