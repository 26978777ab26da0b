"""Finding the library: the variable, the error that names every place
looked in, and the package version that matches the build."""

import os
import re
import subprocess
import sys

import pytest

import talvex2q7conv
from conftest import ROOT

CONVERT = "import talvex2q7conv; talvex2q7conv.convert('job.xml')"


def python(code, cwd, **env):
    environ = {k: v for k, v in os.environ.items() if k != "TALVEX2Q7CONV_LIBRARY"}
    environ.update(env)
    return subprocess.run([sys.executable, "-c", code], cwd=cwd, env=environ,
                          capture_output=True, text=True)


def test_the_variable_names_the_library(job):
    done = python(CONVERT, job.parent, TALVEX2Q7CONV_LIBRARY=talvex2q7conv.library_path())
    assert done.returncode == 0, done.stderr
    assert (job.parent / "job.q7").exists()


@pytest.mark.parametrize("setting, reason", [
    ("/nonexistent/libTalvex2Q7Conv.so.1", "no such file"),
    (__file__, ""),  # a file that is no shared library
])
def test_a_wrong_setting_is_an_error_naming_it(job, setting, reason):
    done = python(CONVERT, job.parent, TALVEX2Q7CONV_LIBRARY=setting)
    assert done.returncode == 1
    assert "LibraryNotFoundError: cannot load the Talvex2Q7Conv library; looked in:" in done.stderr
    assert f"TALVEX2Q7CONV_LIBRARY={setting}: {reason}" in done.stderr
    assert not (job.parent / "job.q7").exists()


def test_not_found_names_every_place_and_import_still_works(job):
    # Only meaningful where no copy is installed where the loader looks.
    probe = python("import ctypes; ctypes.CDLL('libTalvex2Q7Conv.so.1')", job.parent,
                   LD_LIBRARY_PATH="")
    if probe.returncode == 0 or any(os.path.exists(f"{d}/libTalvex2Q7Conv.so.1")
                                    for d in ("/usr/local/lib", "/usr/local/lib64")):
        pytest.skip("a copy of the library is installed on this machine")
    done = python(CONVERT, job.parent, LD_LIBRARY_PATH="")
    assert done.returncode == 1
    for place in ("TALVEX2Q7CONV_LIBRARY: not set",
                  "the system loader's search for libTalvex2Q7Conv.so.1: ",
                  "/usr/local/lib/libTalvex2Q7Conv.so.1: no such file",
                  "/usr/local/lib64/libTalvex2Q7Conv.so.1: no such file"):
        assert place in done.stderr
    done = python("import talvex2q7conv; print(talvex2q7conv.__version__)", job.parent,
                  LD_LIBRARY_PATH="")
    assert done.returncode == 0
    done = subprocess.run([sys.executable, "-m", "talvex2q7conv", "q7", "job.xml"],
                          cwd=job.parent, capture_output=True, text=True,
                          env={k: v for k, v in os.environ.items()
                               if k != "TALVEX2Q7CONV_LIBRARY"} | {"LD_LIBRARY_PATH": ""})
    assert done.returncode == 1
    assert done.stderr.startswith("python -m talvex2q7conv: cannot load the Talvex2Q7Conv")


def test_package_version_is_the_build_version():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    assert re.search(r"project\(Talvex2Q7Conv VERSION (\S+)", cmake).group(1) == \
        talvex2q7conv.__version__
