"""python -m talvex2q7conv: outputs, messages and exit status like the
talvexconv tool."""

import shutil

import pytest

from conftest import GOLDEN, run_module

PROG = "python -m talvex2q7conv"


def test_one_input_beside_itself_and_with_o(job):
    done = run_module("q7", "job.xml", cwd=job.parent)
    assert (done.returncode, done.stdout, done.stderr) == (0, "job.xml -> job.q7\n", "")
    assert (job.parent / "job.q7").read_bytes() == GOLDEN["q7"].read_bytes()
    done = run_module("vorn", "-q", "job.xml", "-o", "out.vorn", cwd=job.parent)
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
    assert (job.parent / "out.vorn").read_bytes() == GOLDEN["vorn"].read_bytes()


def test_several_inputs_into_a_folder_with_failures(job):
    folder = job.parent
    shutil.copy(job, folder / "second.xml")
    (folder / "bad.xml").write_bytes(b"no")
    (folder / "out").mkdir()
    done = run_module("vorn", "-j", "2", "-d", "out", "job.xml", "bad.xml", "missing.xml",
                      "second.xml", cwd=folder)
    assert done.returncode == 1
    assert done.stdout == "job.xml -> out/job.vorn\nsecond.xml -> out/second.vorn\n"
    assert done.stderr == (f"{PROG}: bad.xml: XML parsing error: bad.xml is not an XML file\n"
                           f"{PROG}: missing.xml: No such file or directory\n")
    assert sorted(p.name for p in (folder / "out").iterdir()) == ["job.vorn", "second.vorn"]


def test_verbose_names_the_library_and_counts(job):
    done = run_module("q7", "-v", "job.xml", cwd=job.parent)
    lines = done.stdout.splitlines()
    assert done.returncode == 0 and lines[0].startswith("library: ")
    assert lines[-1] == "1 converted, 0 failed"


@pytest.mark.parametrize("args, problem", [
    ([], "the following arguments are required"),
    (["xml", "job.xml"], "invalid choice: 'xml'"),
    (["q7"], "the following arguments are required: INPUT"),
    (["q7", "--frobnicate", "job.xml"], "unrecognized arguments: --frobnicate"),
    (["q7", "-o", "a.q7", "job.xml", "job.xml"], "-o names the output of one input"),
    (["q7", "-o", "a.q7", "-d", ".", "job.xml"], "-o and -d cannot be used together"),
    (["q7", "-d", "nowhere", "job.xml"], "'nowhere' is not a folder"),
    (["q7", "-j", "0", "job.xml"], "-j needs a number of at least 1"),
    (["q7", "job.xml", "./job.xml"], "would both be written to"),
    (["q7", "-o", "job.xml", "job.xml"], "is the input"),
])
def test_usage_errors_exit_2_and_touch_nothing(job, args, problem):
    before = sorted(job.parent.iterdir())
    done = run_module(*args, cwd=job.parent)
    assert done.returncode == 2
    assert done.stderr.startswith(f"{PROG}: ") and problem in done.stderr
    assert "usage:" in done.stderr and done.stdout == ""
    assert sorted(job.parent.iterdir()) == before


def test_help_and_version(tmp_path):
    done = run_module("--help", cwd=tmp_path)
    assert done.returncode == 0 and "exit status" in done.stdout
    done = run_module("q7", "--version", cwd=tmp_path)
    assert done.returncode == 0 and done.stdout.startswith(f"{PROG} ")
