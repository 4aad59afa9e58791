#!/usr/bin/env bash
# Builds TAVRIN and runs every test: the format check of the C++ sources, the unit and scenario
# tests on the simulated desktop (ctest, the fuzz targets' seed corpora included), the same tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz target
# (libFuzzer, TAVRIN_FUZZ_SECONDS each, default 30; 0 skips it), the native X11 program with its
# unit tests (preset x11), then, when the Windows build is available, the end-to-end tests of
# TAVRIN.EXE under Wine, and those of the native program on Xvfb with openbox, xterm and gedit.
# Warnings are errors in the presets' builds; the README's plain Release build, built here
# too, takes them as warnings.
#   ./test.sh            everything
#   ./test.sh --native   everything but the end-to-end tests
set -euo pipefail
cd "$(dirname "$0")"

need() { command -v "$1" >/dev/null 2>&1; }
missing=()
need cmake || missing+=(cmake)
need g++ || missing+=(g++)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
# The native X11 program: Xlib, XInput2, XTEST (XKB is part of Xlib), Xft for its own windows.
for package in libx11-dev libxi-dev libxtst-dev libxft-dev pkg-config; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
need clang-format || missing+=(clang-format)
fuzz_seconds=${TAVRIN_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" != 0 ]; then
    need clang++ || missing+=(clang)
    # libFuzzer's runtime is only a recommendation of clang's packages.
    dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || missing+=(libclang-rt-14-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Every tracked C++ file as the repository's .clang-format lays it out (fix: clang-format -i FILE).
unformatted=()
while IFS= read -r -d '' file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted with .clang-format (run clang-format -i on them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

# The Release build as README.md gives it to users and packagers, with no preset: it must build
# with whatever warnings their compiler gives (GCC 12 warns falsely inside libstdc++ at -O2).
# It builds in a directory of its own, so that the benchmarks' build/release keeps its options.
readme_release='cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BENCH=ON && cmake --build build/release -j'
if ! grep -qF -- "$readme_release" README.md; then
    echo "README.md no longer gives the Release build that test.sh checks: $readme_release" >&2
    exit 1
fi
cmake -S . -B build/readme-release -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BENCH=ON >/dev/null
cmake --build build/readme-release -j"$jobs"

# The unit and scenario tests again under the sanitizers.
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs" --target tavrin_tests
ctest --preset asan -j"$jobs"

# Each fuzz target for a few seconds, from its seed corpus: new inputs go to a scratch corpus,
# the seeds of fuzz/corpus are only read.
if [ "$fuzz_seconds" != 0 ]; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j"$jobs"
    for target in build/fuzz/*_fuzz; do
        name=$(basename "$target")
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

# The native X11 program and the unit tests of its backend (keyboard map, text conversion).
cmake --preset x11 >/dev/null
cmake --build --preset x11 -j"$jobs"
ctest --preset x11 -j"$jobs"

if [ "${1:-}" != "--native" ] && [ -x e2e/run-e2e.sh ]; then
    e2e/run-e2e.sh
fi
if [ "${1:-}" != "--native" ] && [ -x e2e/run-x11-e2e.sh ]; then
    e2e/run-x11-e2e.sh
fi
