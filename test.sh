#!/usr/bin/env bash
# Builds TAVRIN and runs every test: unit and scenario tests on the simulated desktop (ctest),
# then, when the Windows build is available, the end-to-end tests of TAVRIN.EXE under Wine.
#   ./test.sh            everything
#   ./test.sh --native   only the simulated-desktop tests
set -euo pipefail
cd "$(dirname "$0")"

need() { command -v "$1" >/dev/null 2>&1; }
missing=()
need cmake || missing+=(cmake)
need g++ || missing+=(g++)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_BENCH=ON >/dev/null
cmake --build build/native -j"$jobs"
(cd build/native && ctest --output-on-failure -j"$jobs")

if [ "${1:-}" != "--native" ] && [ -x e2e/run-e2e.sh ]; then
    e2e/run-e2e.sh
fi
