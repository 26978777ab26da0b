#!/usr/bin/env bash
# The Python package: installs python/ into a fresh virtual environment the
# way the README tells users to (no network: setuptools and pytest come from
# Debian packages), then runs its pytest suite against the library and the
# talvexconv tool of the Linux build. The suite also checks every example
# in docs/formats.md against the real output of the example job. Reuses the
# build folder of scripts/test.sh when it exists. Installs what it needs
# through apt-get when run as root; otherwise names what is missing and
# stops.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
need_packages cmake g++ make python3 python3-venv python3-setuptools python3-pytest python3-pip

# The build of scripts/test.sh when there is one; otherwise a folder of our
# own without the tests (configuring build/ without them would leave
# scripts/test.sh with a cached TALVEX_BUILD_TESTS=OFF).
build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  build=build-python
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEX_WERROR=ON \
    -DTALVEX_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target Talvex2Q7Conv talvexconv >/dev/null
library=$(cd "$build" && pwd)/libTalvex2Q7Conv.so.1
tool=$(cd "$build" && pwd)/talvexconv
[ -e "$library" ] || { echo "test-python: no $library after the build" >&2; exit 1; }

# Debian's interpreter, which the python3-* packages above serve (another
# python3 earlier on PATH would not see them).
python=${PYTHON:-/usr/bin/python3}
[ -x "$python" ] || python=python3

work=$(mktemp -d)
trap 'rm -rf "$work"; rm -rf python/build python/src/talvex2q7conv.egg-info' EXIT
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index ./python

# The tests import the installed package, not python/src.
TALVEX2Q7CONV_LIBRARY=$library TALVEXCONV=$tool \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider python/tests
echo "Python suite passed."
