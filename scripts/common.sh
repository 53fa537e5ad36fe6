# Shared by ./run, ./test and ./bench: set-up, then a configured build directory.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/skyhaul-ccache}"
JOBS="$(nproc)"

# configure BUILD_DIR CMAKE_ARGS...
configure() {
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    else
        cmake "$dir" "$@" >/dev/null
    fi
}

# configure_with COMPILER BUILD_DIR CMAKE_ARGS...: a build folder of that compiler (clang or gcc); one
# made by the other compiler is configured anew.
configure_with() {
    local compiler="$1" dir="$2"; shift 2
    local cc=gcc cxx=g++
    if [ "$compiler" = clang ]; then cc=clang; cxx=clang++; fi
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$cxx\$" "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles" "$dir/build.ninja"
    fi
    CC="$cc" CXX="$cxx" configure "$dir" "$@"
}

# The test configuration: Debug with AddressSanitizer and UndefinedBehaviorSanitizer, built with clang
# so that the libFuzzer harnesses link from the same libraries as the tests, in unity batches.
configure_tests() {
    configure_with clang "$1" -DCMAKE_BUILD_TYPE=Debug -DSKYHAUL_SANITIZE=ON -DSKYHAUL_FUZZ=ON \
        -DSKYHAUL_WERROR=ON -DSKYHAUL_TESTS=ON -DSKYHAUL_UNITY=ON
}

# The Release configuration of ./run and bench/run, one folder for both (build/release), so that CI
# builds what they run once and neither of them configures the other's build anew.
configure_release() {
    configure "$1" -DCMAKE_BUILD_TYPE=Release -DSKYHAUL_TESTS=OFF -DSKYHAUL_BENCH=ON
}

# The ThreadSanitizer configuration: the threaded suites alone.
configure_tsan() {
    configure_with gcc "$1" -DCMAKE_BUILD_TYPE=Debug -DSKYHAUL_TSAN=ON -DSKYHAUL_WERROR=ON -DSKYHAUL_TESTS=ON \
        -DSKYHAUL_UNITY=ON
}

# phase NAME COMMAND...: runs the command; with SKYHAUL_TIMINGS set, adds "NAME<tab>seconds" to that
# file, for the timing table of .ci/run.
phase() {
    local name="$1"; shift
    local start status=0
    start="$(date +%s)"
    "$@" || status=$?
    if [ -n "${SKYHAUL_TIMINGS:-}" ]; then
        printf '%s\t%s\n' "$name" "$(( $(date +%s) - start ))" >>"$SKYHAUL_TIMINGS"
    fi
    return "$status"
}
