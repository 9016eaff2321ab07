#!/usr/bin/env bash
# One entry point for people and CI.
#   ./build.sh run [korvane options]   install what is missing, build, start Korvane on the virtual mouse
#   ./build.sh test                    install, build with sanitizers (benchmarks too, so they keep compiling), run every test and fuzz corpus
#   ./build.sh test-tsan               install, build the threaded parts' tests (store, session, app, e2e) with ThreadSanitizer, run them
#   ./build.sh bench                   install, build optimised, run the benchmarks (prints ratios)
#   ./build.sh build                   install and build the optimised program only
#   ./build.sh package                 build the Debian package into build/package/ and run lintian on it
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmd=${1:-run}
[ $# -gt 0 ] && shift
"$top/scripts/setup.sh"
jobs=$(nproc)
configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}
case "$cmd" in
  build|run)
    configure "$top/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_TESTS=OFF
    cmake --build "$top/build/release" -j "$jobs" --target korvane
    if [ "$cmd" = run ]; then exec "$top/build/release/bin/korvane" --simulate "$@"; fi
    ;;
  test)
    werror=OFF; [ "${CI:-}" = true ] && werror=ON
    configure "$top/build/test" -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=$werror \
      -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_FUZZ=ON -DKORVANE_BUILD_BENCH=ON
    cmake --build "$top/build/test" -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    ctest --test-dir "$top/build/test" --output-on-failure -j "$jobs" "$@"
    ;;
  test-tsan)
    # Only the folders whose tests run threads against each other: the rest adds build time and no
    # thread to watch.
    werror=OFF; [ "${CI:-}" = true ] && werror=ON
    configure "$top/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=thread -DKORVANE_WERROR=$werror \
      -DKORVANE_BUILD_TESTS=ON "-DKORVANE_TEST_FOLDERS=store;session;app;e2e"
    cmake --build "$top/build/tsan" -j "$jobs" --target korvane_tests
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$top/build/tsan" --output-on-failure -j "$jobs" "$@"
    ;;
  bench)
    configure "$top/build/bench" -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=ON
    cmake --build "$top/build/bench" -j "$jobs"
    for b in "$top"/build/bench/bench/*_bench; do echo "== $(basename "$b")"; "$b"; done
    ;;
  package)
    # debhelper builds from a clean copy of the tree, so nothing of an earlier build leaks into the
    # package and its results land in build/package/ instead of the folder above the tree.
    version=$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
    changelog=$(cd "$top" && dpkg-parsechangelog -S Version)
    if [ "$version" != "$changelog" ]; then
      echo "debian/changelog is at $changelog, CMakeLists.txt at $version: add a changelog entry" >&2
      exit 1
    fi
    out=$top/build/package
    rm -rf "$out"
    mkdir -p "$out/korvane-$version"
    tar -C "$top" --exclude=./build --exclude=./.git -c . | tar -C "$out/korvane-$version" -x
    (cd "$out/korvane-$version" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck" dpkg-buildpackage -b -us -uc)
    lintian --fail-on error "$out"/korvane_*.changes
    ls "$out"/*.deb
    ;;
  *) echo "usage: $0 run|test|test-tsan|bench|build|package" >&2; exit 2 ;;
esac
