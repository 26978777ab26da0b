"""convert(): the example job byte for byte, defaults, every kind of failure,
and that nothing reaches standard output."""

import ctypes
import os
import shutil
import subprocess
from pathlib import Path

import pytest

import talvex2q7conv
from talvex2q7conv import ConversionError, convert
from conftest import GOLDEN, NO_NAME


@pytest.mark.parametrize("format", ["q7", "vorn"])
def test_example_job_equals_the_tool_and_the_golden_file(job, tool, tmp_path, format):
    written = convert(job, format=format)
    assert written == job.with_suffix("." + format)

    # The tool converts its own copy, its output beside its input.
    folder = tmp_path / "tool"
    folder.mkdir()
    shutil.copy(job, folder / "job.xml")
    subprocess.run([str(tool), format, "job.xml"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    assert written.read_bytes() == (folder / f"job.{format}").read_bytes()
    assert written.read_bytes() == GOLDEN[format].read_bytes()


@pytest.mark.parametrize("kind", [str, Path])
def test_paths_as_str_or_pathlike_and_an_explicit_output(job, tmp_path, kind):
    output = tmp_path / "elsewhere.vorn"
    result = convert(kind(job), kind(output), "vorn")
    assert result == output and isinstance(result, Path)
    assert output.read_bytes() == GOLDEN["vorn"].read_bytes()
    # The default name replaces the extension, or adds one to a name without.
    assert talvex2q7conv.output_beside(kind("a/b.c.xml")) == Path("a/b.c.q7")
    assert talvex2q7conv.output_beside(kind("a/job"), "vorn") == Path("a/job.vorn")


def test_non_ascii_paths_pass_through_and_come_back_in_messages(tmp_path):
    folder = tmp_path / "Vermessung Köln"
    folder.mkdir()
    bad = folder / "Aufnahme ß.xml"
    bad.write_bytes(b"not xml")
    with pytest.raises(ConversionError) as caught:
        convert(bad)
    assert caught.value.message == f"XML parsing error: {bad} is not an XML file"
    good = folder / "Punkte ü.xml"
    shutil.copy(GOLDEN["q7"].parents[3] / "examples" / "job.xml", good)
    assert convert(good).read_bytes() == GOLDEN["q7"].read_bytes()


def write(path: Path, data: bytes) -> Path:
    path.write_bytes(data)
    return path


@pytest.mark.parametrize("content, message", [
    (b"", "XML parsing error: {path} is not an XML file"),
    (b"\xef\xbb\xbf<?xml version='1.0'?><JOBFile/>", "XML parsing error: {path} is not an XML file"),
    (b"<?xml version='1.0'?>\n<JOBFile><Environment>",
     "XML parsing error: bad XML; "),
    (b"<?xml version='1.0'?>\n<JOBFile><Environment><DisplaySettings/></Environment></JOBFile>",
     "XML file does not contain a FieldBook node! Not a valid Talvex file."),
    (NO_NAME, "PointRecord includes no Name node! Invalid Talvex file."),
])
def test_library_failures_raise_conversion_error_and_leave_no_output(tmp_path, content, message):
    source = write(tmp_path / "in.xml", content)
    output = write(tmp_path / "in.q7", b"an earlier output")
    with pytest.raises(ConversionError) as caught:
        convert(source)
    error = caught.value
    assert error.path == str(source)
    assert error.message.startswith(message.format(path=source))
    assert str(error) == f"{source}: {error.message}"
    assert not output.exists()


def test_missing_input_raises_file_not_found_and_keeps_an_earlier_output(tmp_path):
    output = write(tmp_path / "gone.q7", b"keep me")
    with pytest.raises(FileNotFoundError) as caught:
        convert(tmp_path / "gone.xml")
    assert caught.value.filename == str(tmp_path / "gone.xml")
    assert output.read_bytes() == b"keep me"


def test_folders_and_missing_folders(job, tmp_path):
    with pytest.raises(IsADirectoryError):
        convert(tmp_path)
    with pytest.raises(IsADirectoryError):
        convert(job, tmp_path)
    with pytest.raises(FileNotFoundError) as caught:
        convert(job, tmp_path / "no such folder" / "job.q7")
    assert caught.value.filename == str(tmp_path / "no such folder" / "job.q7")
    with pytest.raises(NotADirectoryError):
        convert(job, job / "job.q7")


def test_output_naming_the_input_is_refused_and_the_input_kept(job):
    before = job.read_bytes()
    with pytest.raises(ConversionError) as caught:
        convert(job, job)
    assert "it is the input file" in caught.value.message
    assert job.read_bytes() == before


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_unreadable_input_raises_permission_error(job):
    job.chmod(0)
    try:
        with pytest.raises(PermissionError):
            convert(job)
    finally:
        job.chmod(0o644)


@pytest.mark.parametrize("call, error", [
    (lambda job: convert(job, format="Q7"), ValueError),
    (lambda job: convert(str(job) + "\0x"), ValueError),
    (lambda job: convert(job, str(job) + ".q7\0"), ValueError),
    (lambda job: convert(bytes(job)), TypeError),
])
def test_bad_arguments(job, call, error):
    with pytest.raises(error):
        call(job)


def test_nothing_reaches_standard_output(tmp_path, capfd, monkeypatch):
    bad = write(tmp_path / "bad.xml", b"no")
    library = ctypes.CDLL(talvex2q7conv.library_path())
    # Without the switch the library prints its console line...
    monkeypatch.setenv("TALVEX2Q7CONV_CONSOLE", "1")
    assert library.Talvex2Q7ConvertFile(bytes(bad), bytes(tmp_path / "o.q7"), 0, None, 0) == 1
    assert "Pluvex: XML parsing error" in capfd.readouterr().out
    # ...and the package switches it off, whatever the caller had set.
    monkeypatch.delenv("TALVEX2Q7CONV_CONSOLE")
    with pytest.raises(ConversionError):
        convert(bad)
    assert capfd.readouterr() == ("", "")
    assert os.environ["TALVEX2Q7CONV_CONSOLE"] == "0"
