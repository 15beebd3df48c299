#!/usr/bin/env bash
# The checks that keep the code's shape, each of which fails the run:
#   the layering test (which library may include what),
#   the format (clang-format, .clang-format),
#   clang-tidy (.clang-tidy) over every source file under src/.
#   VIDMO_WERROR=1  build with warnings as errors, as test.sh does
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh check

cmake -S . -B build -G Ninja -DVIDMO_WERROR="${VIDMO_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"

status=0
echo "== layering"
ctest --test-dir build --output-on-failure -R '^tst_layering$' || status=1

echo "== format"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}" || status=1

echo "== clang-tidy"
# Quiet on success; any finding is an error (WarningsAsErrors in .clang-tidy).
run-clang-tidy -p build -j"$(nproc)" -quiet "$(pwd)/src/.*\.cpp\$" >build/clang-tidy.log 2>&1 \
  || { grep -E -A3 'error:|warning:' build/clang-tidy.log | grep -v 'warnings generated' | head -n 200
       echo "clang-tidy found the above (whole log: build/clang-tidy.log)"; status=1; }

[ $status -eq 0 ] && echo "checks passed"
exit $status
