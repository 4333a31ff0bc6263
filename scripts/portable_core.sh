#!/usr/bin/env bash
# The drill, the two stores, the reading of a learner's text and what they share use nothing
# but standard C++: everything the system provides comes through the interfaces that platform/
# implements. Compiling them for another system (Windows, with Debian's mingw-w64) keeps it
# that way.
#
#   scripts/portable_core.sh
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || { echo "$compiler not found (Debian package g++-mingw-w64-x86-64-posix)" >&2; exit 2; }

# The history uses SQLite's C API, which builds for Windows too; mingw-w64 ships no sqlite3.h, so
# Debian's headers are copied into a folder of their own (adding /usr/include would bring in
# the Linux system headers).
sqlite_headers=$(mktemp -d)
trap 'rm -rf "$sqlite_headers"' EXIT
for header in /usr/include/sqlite3.h /usr/include/sqlite3ext.h; do
    [ -f "$header" ] || { echo "$header not found (Debian package libsqlite3-dev)" >&2; exit 2; }
    cp "$header" "$sqlite_headers/"
done

status=0
for source in src/common/*.cpp src/practice/*.cpp src/keyconf/*.cpp src/owntext/*.cpp src/history/*.cpp; do
    "$compiler" -std=c++20 -Wall -Wextra -Werror -Isrc -I"$sqlite_headers" -fsyntax-only "$source" || { echo "not portable: $source" >&2; status=1; }
done
[ $status -eq 0 ] && echo "portable core: every source of src/common, src/practice, src/keyconf, src/owntext and src/history compiles for Windows"
exit $status
