# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables are used by the scripts that source this
# Helpers shared by the scripts in this folder; sourced, not run.
set -euo pipefail

kesp_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kesp_jobs=${KESP_JOBS:-$(nproc)}
kesp_build_root=${KESP_BUILD_ROOT:-$kesp_root/build}

banner() {
    printf '\n========== %s ==========\n' "$*"
}

# configure DIR CMAKE-ARGS...: a Ninja build of the project in DIR, warnings as errors.
configure() {
    local dir=$1
    shift
    cmake -S "$kesp_root" -B "$dir" -G Ninja -Wno-dev -DKESP_WERROR=ON "$@"
}

# find_program_in DIR NAME: path of the executable NAME built somewhere in DIR.
find_program_in() {
    find "$1" -path "$1/CMakeFiles" -prune -o -type f -executable -name "$2" -print | head -n 1
}

# The Release build of scripts/bench, tests and benchmarks on. scripts/run
# configures a build of its own (build/run) without them.
kesp_release_dir=$kesp_build_root/release
configure_release() {
    configure "$kesp_release_dir" -DCMAKE_BUILD_TYPE=Release \
        -DKESP_BUILD_TESTS=ON -DKESP_BUILD_BENCHMARKS=ON
}
