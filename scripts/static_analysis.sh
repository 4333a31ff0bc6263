#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) and cppcheck over the project's own code: every
# source file of src/, tests/, support/ and bench/ in the build's compile_commands.json, so each is analysed
# with the flags it is built with. Files the build generates (moc, autogen) are left out. Prints the findings and exits non-zero when there is any.
#
#   static_analysis.sh [BUILD_DIR]      BUILD_DIR defaults to build/ci and must be built (moc)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
database=$build/compile_commands.json
jobs=2

if [ ! -f "$database" ]; then
    echo "static_analysis.sh: $database not found; configure and build $build first" >&2
    exit 2
fi
for tool in clang-tidy cppcheck; do
    command -v "$tool" >/dev/null || { echo "static_analysis.sh: $tool not found (Debian package $tool)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-analysis.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The project's own sources, as the database names them (absolute paths).
sed -n 's/^[[:space:]]*"file":[[:space:]]*"\(.*\)",\{0,1\}[[:space:]]*$/\1/p' "$database" |
    awk -v src="$root/src/" -v tests="$root/tests/" -v support="$root/support/" -v bench="$root/bench/" \
        'index($0, src) == 1 || index($0, tests) == 1 || index($0, support) == 1 || index($0, bench) == 1' |
    sort -u >"$work/files"
if [ ! -s "$work/files" ]; then
    echo "static_analysis.sh: no source of src/ or tests/ in $database" >&2
    exit 2
fi
echo "Static analysis of $(wc -l <"$work/files") files"

failed=0

# clang-tidy reads .clang-tidy from the source tree. Its own chatter (the command lines, how
# many warnings it generated and suppressed in other people's headers) and colours are dropped;
# findings are kept.
tidy_quiet() {
    sed 's/\x1b\[[0-9;]*m//g' |
        grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|clang-tidy(-[0-9]+)? .*-p=' || true
}
echo "clang-tidy..."
if command -v run-clang-tidy-14 >/dev/null || command -v run-clang-tidy >/dev/null; then
    runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
    # run-clang-tidy takes regular expressions for the files; each path is matched literally.
    mapfile -t patterns < <(sed -e 's/[][\.*^$()+?{}|]/\\&/g' -e 's/^/^/' -e 's/$/$/' "$work/files")
    "$runner" -quiet -j "$jobs" -p "$build" "${patterns[@]}" >"$work/tidy.log" 2>&1 || failed=1
else
    xargs -P "$jobs" -n 1 clang-tidy --quiet -p "$build" <"$work/files" >"$work/tidy.log" 2>&1 || failed=1
fi
tidy_quiet <"$work/tidy.log"

# cppcheck: only what is likely a fault or waste; findings in Qt's and the system's headers are
# theirs, not ours.
echo "cppcheck..."
cppcheck --project="$database" --file-filter="$root/src/*" --file-filter="$root/tests/*" --file-filter="$root/support/*" --file-filter="$root/bench/*" \
    --enable=warning,performance,portability --library=qt --library=googletest --library=posix \
    --inline-suppr \
    --suppress='*:/usr/*' --error-exitcode=1 --quiet -j "$jobs" \
    --cppcheck-build-dir="$work" 2>&1 || failed=1

if [ "$failed" -ne 0 ]; then
    echo "Static analysis found faults (above)." >&2
    exit 1
fi
echo "Static analysis: no findings."
