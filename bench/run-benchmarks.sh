#!/usr/bin/env bash
# The benchmarks in a Release build, their JSON output and the plot, as CI keeps them:
# build/artifacts/tavrin_bench.json and build/artifacts/performance.png. It also runs the native
# program's side by side (bench/x11-side-by-side.sh, about a minute) where it can, within
# X11_BUDGET seconds (default 300), and says so when it cannot: a machine without X or the tools
# still gets the benchmarks and the plot. The plot shows the side by side of both programs when
# build/bench/x11-side-by-side.json, build/bench/side-by-side.json and
# build/bench/side-by-side-light.json (bench/side-by-side.sh, 25 minutes under Wine, and
# TARGET=light bench/side-by-side.sh, 2, run apart) are there.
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
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4 # a shared machine: four at most
cmake --build build/release -j"$jobs" --target tavrin_bench
mkdir -p build/artifacts
build/release/tavrin_bench --benchmark_filter="${1:-.}" --benchmark_repetitions=3 \
    --benchmark_out=build/artifacts/tavrin_bench.json --benchmark_out_format=json
if timeout "${X11_BUDGET:-300}" bench/x11-side-by-side.sh >build/artifacts/x11-side-by-side.txt 2>&1; then
    cat build/artifacts/x11-side-by-side.txt
else
    echo "Skipped the native side by side (bench/x11-side-by-side.sh failed or ran out of" \
        "${X11_BUDGET:-300} s); its output:"
    tail -5 build/artifacts/x11-side-by-side.txt
fi
side=()
[ -f build/bench/side-by-side.json ] && side+=(--side-by-side build/bench/side-by-side.json)
[ -f build/bench/x11-side-by-side.json ] && side+=(--x11-side-by-side build/bench/x11-side-by-side.json)
[ -f build/bench/side-by-side-light.json ] && side+=(--light-side-by-side build/bench/side-by-side-light.json)
"$PYTHON" bench/plot.py --bench build/artifacts/tavrin_bench.json "${side[@]}" \
    --png build/artifacts/performance.png
echo "build/artifacts/tavrin_bench.json, build/artifacts/performance.png"
