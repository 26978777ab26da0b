"""convert_many(): results in input order with failures as results, the
same on a pool of threads as one after another, and the refusals."""

import shutil
import threading
from pathlib import Path

import pytest

from talvex2q7conv import ConversionError, convert_many
from conftest import EXAMPLE, NO_NAME


@pytest.fixture
def batch(tmp_path):
    """Sixteen inputs: copies of the example job, with a file that is not
    XML, one whose record lacks its name, and one that does not exist."""
    folder = tmp_path / "in"
    folder.mkdir()
    inputs = []
    for number in range(16):
        path = folder / f"job{number:02}.xml"
        if number == 3:
            path.write_bytes(b"not xml")
        elif number == 8:
            path.write_bytes(NO_NAME)
        elif number != 12:
            shutil.copy(EXAMPLE, path)
        inputs.append(path)
    return inputs


def outcome(result):
    """What a result says, comparable across runs and folders."""
    if isinstance(result, Path):
        return ("ok", result.name, result.read_bytes())
    message = result.message.replace(str(result.path), "INPUT") if isinstance(
        result, ConversionError) else None
    return (type(result).__name__, message)


@pytest.mark.parametrize("format", ["q7", "vorn"])
def test_thread_pool_equals_sequential(batch, tmp_path, format):
    (tmp_path / "one").mkdir()
    (tmp_path / "four").mkdir()
    sequential = [outcome(r) for r in convert_many(batch, tmp_path / "one", format, jobs=1)]
    pooled = [outcome(r) for r in convert_many(batch, tmp_path / "four", format, jobs=4)]
    assert pooled == sequential
    kinds = [entry[0] for entry in sequential]
    assert kinds.count("ok") == 13
    assert (kinds[3], kinds[8], kinds[12]) == ("ConversionError", "ConversionError",
                                                "FileNotFoundError")
    assert len({entry[2] for entry in sequential if entry[0] == "ok"}) == 1


def test_results_in_input_order_and_progress(batch, tmp_path):
    calls = []
    results = list(convert_many(map(str, batch), tmp_path, "vorn", jobs=3,
                                progress=lambda *call: calls.append(call)))
    assert [r.name if isinstance(r, Path) else None for r in results] == [
        None if n in (3, 8, 12) else f"job{n:02}.vorn" for n in range(16)]
    assert results[3].path == str(batch[3])
    assert [call[:3] for call in calls] == [(n + 1, 16, str(batch[n])) for n in range(16)]
    assert [call[3] for call in calls] == results


def test_conversions_run_on_pool_threads(batch, tmp_path, monkeypatch):
    import talvex2q7conv._convert as module
    seen = set()
    real = module.convert

    def spy(*args):
        seen.add(threading.get_ident())
        return real(*args)
    monkeypatch.setattr(module, "convert", spy)
    list(convert_many(batch, tmp_path, "q7", jobs=4))
    assert threading.get_ident() not in seen and len(seen) >= 1


def test_leaving_early_stops(batch, tmp_path):
    out = tmp_path / "early"
    out.mkdir()
    iterator = convert_many(batch, out, "q7", jobs=2)
    assert isinstance(next(iterator), Path)
    iterator.close()
    assert len(list(out.iterdir())) < len(batch) - 3


def test_refusals_before_anything_is_converted(batch, tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    twice = tmp_path / "other" / "job00.xml"
    twice.parent.mkdir()
    shutil.copy(EXAMPLE, twice)
    with pytest.raises(ValueError, match="would both be written to"):
        convert_many([batch[0], twice], out, "q7")
    with pytest.raises(ValueError, match="would both be written to"):
        convert_many([batch[0], batch[0]], out, "q7")
    # An input named like the output of another input in the same folder.
    clash = batch[0].parent / "job01.q7"
    clash.write_bytes(b"not to be lost")
    with pytest.raises(ValueError, match="is the input"):
        convert_many([clash, batch[1]], batch[0].parent, "q7")
    assert clash.read_bytes() == b"not to be lost"
    with pytest.raises(FileNotFoundError):
        convert_many(batch, tmp_path / "missing", "q7")
    with pytest.raises(NotADirectoryError):
        convert_many(batch, batch[0], "q7")
    with pytest.raises(ValueError):
        convert_many(batch, out, "q7", jobs=0)
    with pytest.raises(ValueError):
        convert_many(batch, out, "xml")
    assert list(out.iterdir()) == []
    assert list(convert_many([], out, "q7")) == []
