"""Shared fixtures: the repository's example job and goldens, the
talvexconv tool to compare with, and small Talvex files that fail."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "job.xml"
GOLDEN = {"q7": ROOT / "tests" / "q7" / "golden" / "job.q7",
          "vorn": ROOT / "tests" / "vorn" / "golden" / "job.vorn"}

# A Talvex file whose frame is complete but whose point record lacks its Name.
NO_NAME = b"""<?xml version="1.0"?>
<JOBFile jobName="J"><Environment><DisplaySettings/></Environment>
<FieldBook><PointRecord ID="1"><Deleted>false</Deleted><Code/></PointRecord></FieldBook>
</JOBFile>
"""


@pytest.fixture
def job(tmp_path: Path) -> Path:
    """A fresh copy of the example job in a folder of its own."""
    folder = tmp_path / "job"
    folder.mkdir()
    return Path(shutil.copy(EXAMPLE, folder / "job.xml"))


@pytest.fixture(scope="session")
def tool() -> Path:
    """The talvexconv tool of the same build as the library."""
    path = os.environ.get("TALVEXCONV")
    if not path:
        pytest.fail("set TALVEXCONV to the talvexconv tool (scripts/test-python.sh does)")
    return Path(path)


def run_module(*args: str, cwd: Path, env: dict = None) -> subprocess.CompletedProcess:
    """Runs ``python -m talvex2q7conv`` with the given arguments."""
    return subprocess.run([sys.executable, "-m", "talvex2q7conv", *args], cwd=cwd,
                          capture_output=True, text=True, env=env)
