#!/usr/bin/env bash
# Smoke test of the benchmark: one small generated job through both
# conversions and the pugixml peer (no timing is checked).
set -euo pipefail
cd "$(dirname "$0")/.."
SIZES="1" RUNS=1 bash bench/run.sh
