#!/usr/bin/env bash
# Builds TAVRIN and runs every test: unit and scenario tests on the simulated desktop (ctest, the
# fuzz targets' seed corpora included), a short run of each fuzz target (libFuzzer with ASan and
# UBSan, TAVRIN_FUZZ_SECONDS each, default 5; 0 skips it), then, when the Windows build is
# available, the end-to-end tests of TAVRIN.EXE under Wine.
#   ./test.sh            everything
#   ./test.sh --native   only the simulated-desktop tests and the fuzz run
set -euo pipefail
cd "$(dirname "$0")"

need() { command -v "$1" >/dev/null 2>&1; }
missing=()
need cmake || missing+=(cmake)
need g++ || missing+=(g++)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
fuzz_seconds=${TAVRIN_FUZZ_SECONDS:-5}
[ "$fuzz_seconds" = 0 ] || need clang++ || missing+=(clang)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_BENCH=ON >/dev/null
cmake --build build/native -j"$jobs"
(cd build/native && ctest --output-on-failure -j"$jobs")

if [ "$fuzz_seconds" != 0 ]; then
    CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON \
        -DTAVRIN_TESTS=OFF >/dev/null
    cmake --build build/fuzz -j"$jobs"
    for target in build/fuzz/*_fuzz; do
        name=$(basename "$target")
        # New inputs go to a scratch corpus; the seeds of fuzz/corpus are read only.
        work=build/fuzz/corpus-run/$name
        rm -rf "$work" && mkdir -p "$work"
        if ! "$target" -max_total_time="$fuzz_seconds" -artifact_prefix=build/fuzz/"$name"- \
            "$work" fuzz/corpus/"$name" >build/fuzz/"$name".log 2>&1; then
            tail -n 40 build/fuzz/"$name".log
            echo "fuzz target $name failed: build/fuzz/$name.log and build/fuzz/$name-*"
            exit 1
        fi
        echo "fuzz $name: $(grep -o 'DONE.*' build/fuzz/"$name".log)"
    done
fi

if [ "${1:-}" != "--native" ] && [ -x e2e/run-e2e.sh ]; then
    e2e/run-e2e.sh
fi
