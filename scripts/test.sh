#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build with its unit and
# end-to-end tests, then each further suite that has a script of its own
# under scripts/ (run in the order listed below). Installs what it needs
# through apt-get when run as root; otherwise names what is missing and
# stops. It never skips a suite silently.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

need_packages cmake g++ make libgtest-dev libgmock-dev pkg-config

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEX_WERROR=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Further suites, each a script that builds and tests one more configuration.
for suite in scripts/test-*.sh; do
  [ -e "$suite" ] || continue
  echo "== ${suite#scripts/}"
  bash "$suite"
done
echo "All test suites passed."
