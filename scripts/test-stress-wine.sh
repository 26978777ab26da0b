#!/usr/bin/env bash
# CI's run of the 32-bit DLL's stress test (scripts/stress-wine.sh) at a
# size that fits its time budget: STRESS_WINE_SIZE_MB, default 64. It builds
# into the Windows preset's folder, which scripts/test-windows.sh then reuses.
set -euo pipefail
cd "$(dirname "$0")/.."
export STRESS_WINE_BUILD_DIR=${STRESS_WINE_BUILD_DIR:-build-windows}
exec bash scripts/stress-wine.sh "${STRESS_WINE_SIZE_MB:-64}"
