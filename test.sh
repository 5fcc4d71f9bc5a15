#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in their own folder and runs every test under a virtual X server, then runs the benchmarks from
# the optimised build (the one run.sh starts).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
source scripts/services.sh
source scripts/displays.sh

# Each phase ends with a line giving its time and the time since the start, so a slow run shows
# where its time went.
start_seconds=$SECONDS
phase_seconds=$SECONDS
phase_done() {
  echo "== $1: $((SECONDS - phase_seconds)) s (since start $((SECONDS - start_seconds)) s, $(date -u +%H:%M:%S) UTC)"
  phase_seconds=$SECONDS
}

vindoro_install_missing
phase_done "install check"
TEST_BUILD_DIR="${TEST_BUILD_DIR:-build-asan}"
RELEASE_BUILD_DIR="${RELEASE_BUILD_DIR:-build-release}"
# The sanitizers' run-time options and suppressions are built into the test program
# (tests/sanitizers/SanitizerDefaults.cpp), so the test discovery during the build runs under them too.
vindoro_build "$TEST_BUILD_DIR" Debug -DVINDORO_SANITIZE=ON -- vindoro_tests Vindoro
phase_done "sanitizer build"
vindoro_build "$RELEASE_BUILD_DIR" Release -- vindoro_bench
phase_done "optimised build"

export TZ=Europe/Ljubljana
# Two suites per core: a suite spends much of its time waiting (for its X server, a timer, a
# database file written through to disk, Ghostscript or the print queue), and another suite's
# work fills the core meanwhile. Each running suite still has an X server of its own.
jobs="${VINDORO_TEST_JOBS:-$((2 * $(nproc)))}"
trap 'vindoro_services_stop; vindoro_displays_stop' EXIT
vindoro_services_start
vindoro_displays_start "$jobs" "$PWD/$TEST_BUILD_DIR/displays.json"

# Each test suite runs in one process of the test program (cmake/TestSuites.cmake), and every
# running suite has a virtual X server to itself, with a fixed screen and pixel density
# (tests/run-with-own-display.sh), so GUI tests measure the same everywhere.
# A failed run ends with what failed, case by case, where a cut output still shows it.
ctest --test-dir "$TEST_BUILD_DIR" --output-on-failure -j "$jobs" \
  --resource-spec-file "$PWD/$TEST_BUILD_DIR/displays.json" \
  || { status=$?; scripts/failure-digest.sh "$TEST_BUILD_DIR"; exit "$status"; }
phase_done "tests"

# The benchmarks must keep running; a short pass shows their ratios without deciding anything.
# It fails when a benchmark errors or measures nothing (bench/BenchMain.cpp). The benchmarks that
# paint run on the first of the X servers above: without DISPLAY the framework would take ":0",
# whatever server, if any, holds that number on this machine.
DISPLAY=":${VINDORO_DISPLAYS%% *}" "$RELEASE_BUILD_DIR/vindoro_bench" --benchmark_min_time=0.05
phase_done "benchmarks"
