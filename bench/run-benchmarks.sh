#!/usr/bin/env bash
# The benchmarks in a Release build, their JSON output and the plot, as CI keeps them:
# build/artifacts/tavrin_bench.json and build/artifacts/performance.png (with the side-by-side
# figures when bench/side-by-side.sh has left build/bench/side-by-side.json).
#
#   bench/run-benchmarks.sh                 every benchmark, three repetitions
#   bench/run-benchmarks.sh 'KeyHook'       those whose names match
set -euo pipefail
cd "$(dirname "$0")/.."

PYTHON=/usr/bin/python3 # the system's, with python3-matplotlib
need=()
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
"$PYTHON" -c 'import matplotlib' 2>/dev/null || need+=(python3-matplotlib)
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing ${need[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BENCH=ON -DTAVRIN_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc 2>/dev/null || echo 2)" --target tavrin_bench
mkdir -p build/artifacts
build/release/tavrin_bench --benchmark_filter="${1:-.}" --benchmark_repetitions=3 \
    --benchmark_out=build/artifacts/tavrin_bench.json --benchmark_out_format=json
side=()
[ -f build/bench/side-by-side.json ] && side=(--side-by-side build/bench/side-by-side.json)
"$PYTHON" bench/plot.py --bench build/artifacts/tavrin_bench.json "${side[@]}" \
    --png build/artifacts/performance.png
echo "build/artifacts/tavrin_bench.json, build/artifacts/performance.png"
