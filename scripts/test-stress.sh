#!/usr/bin/env bash
# CI's run of the stress test (scripts/stress-1gb.sh) at a size that fits
# its time budget: STRESS_SIZE_MB, default 128.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/stress-1gb.sh "${STRESS_SIZE_MB:-128}"
