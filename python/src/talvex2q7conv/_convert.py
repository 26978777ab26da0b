"""Conversions: one file (``convert``) or many on a thread pool (``convert_many``)."""

from __future__ import annotations

import ctypes
import errno
import os
import sys
from collections import deque
from concurrent.futures import Future, ThreadPoolExecutor
from pathlib import Path
from typing import (Callable, Deque, Dict, Iterable, Iterator, List, Literal, Optional, Tuple,
                    Union)

from ._library import load, quiet_console

Format = Literal["q7", "vorn"]

StrPath = Union[str, "os.PathLike[str]"]
Result = Union[Path, Exception]
Progress = Callable[[int, int, StrPath, Result], object]

FORMATS = ("q7", "vorn")
_EXTENSIONS = {"q7": ".q7", "vorn": ".vorn"}
_WINDOWS = sys.platform == "win32"
# Room for the longest message: a prefix and a path of up to 4096 bytes.
_ERROR_BUFFER_SIZE = 16384
_CANNOT_OPEN = "XML parsing error: cannot open the file "


class ConversionError(Exception):
    """The library could not convert a file.

    ``path`` is the input file and ``message`` the library's own message,
    for example "PointRecord includes no Name node! Invalid Talvex file."
    or "XML parsing error: bad XML; ...".
    """

    def __init__(self, path: str, message: str) -> None:
        super().__init__(path, message)
        self.path = path
        self.message = message

    def __str__(self) -> str:
        return f"{self.path}: {self.message}"


def _fspath(path: StrPath, what: str) -> str:
    value = os.fspath(path)
    if not isinstance(value, str):
        raise TypeError(f"{what} must be a str or os.PathLike[str], not {type(path).__name__}")
    return value


def _check_format(format: str) -> None:
    if format not in FORMATS:
        raise ValueError(f"unknown format {format!r}: use 'q7' or 'vorn'")


def output_beside(input: StrPath, format: str = "q7") -> Path:
    """The default output of ``input``: beside it, named like it with the
    extension .q7 or .vorn in place of its own (job.xml gives job.q7)."""
    _check_format(format)
    path = Path(_fspath(input, "input"))
    extension = _EXTENSIONS[format]
    return path.with_suffix(extension) if path.suffix else path.with_name(path.name + extension)


def _encode(path: str, input: str) -> bytes:
    """The bytes the library gets for a path: the file system's encoding on
    POSIX, the ANSI code page on Windows (the library opens files with the
    byte-string functions)."""
    try:
        data = path.encode("mbcs", "strict") if _WINDOWS else os.fsencode(path)
    except UnicodeError:
        raise ConversionError(
            input, f"the path {path} has characters that the library cannot take "
            "(outside the system's ANSI code page)") from None
    if b"\0" in data:
        raise ValueError(f"embedded null byte in the path {path!r}")
    return data


def _decode(message: bytes) -> str:
    """The library's message as text. Its paths are the bytes it was given,
    so they decode back the same way; other bytes that do not decode are
    kept (POSIX: surrogate escapes) or replaced (Windows: U+FFFD)."""
    return message.decode("mbcs", "replace") if _WINDOWS else os.fsdecode(message)


def _os_error(cls: type, code: int, path: str) -> OSError:
    error = cls(code, os.strerror(code), path)
    assert isinstance(error, OSError)
    return error


def _check_input(input: str) -> None:
    # Checked before the call: the library deletes an existing output file
    # first, which a missing input should not cost the caller.
    try:
        is_dir = os.path.isdir(input)
        os.stat(input)
    except FileNotFoundError:
        raise _os_error(FileNotFoundError, errno.ENOENT, input) from None
    if is_dir:
        raise _os_error(IsADirectoryError, errno.EISDIR, input)


def _check_output(output: str) -> None:
    if os.path.isdir(output):
        raise _os_error(IsADirectoryError, errno.EISDIR, output)
    folder = os.path.dirname(output) or os.curdir
    if not os.path.exists(folder):
        raise _os_error(FileNotFoundError, errno.ENOENT, output)
    if not os.path.isdir(folder):
        raise _os_error(NotADirectoryError, errno.ENOTDIR, output)


def _failure(input: str, message: str) -> Exception:
    """The exception for a failed call: an OSError where the input could
    not be opened for a reason the file system tells, else ConversionError."""
    if message.startswith(_CANNOT_OPEN):
        if not os.path.exists(input):
            return _os_error(FileNotFoundError, errno.ENOENT, input)
        if os.path.isdir(input):
            return _os_error(IsADirectoryError, errno.EISDIR, input)
        if not os.access(input, os.R_OK):
            return _os_error(PermissionError, errno.EACCES, input)
    return ConversionError(input, message)


def convert(input: StrPath, output: Optional[StrPath] = None, format: Format = "q7") -> Path:
    """Converts the Talvex file ``input`` into a Q7 or Vorn file.

    ``output`` defaults to a file beside the input named like it with the
    extension of the format (job.xml gives job.q7 or job.vorn). Returns the
    output's path. The library writes the output whole or not at all; it
    removes an existing file at ``output`` before it converts, so a failed
    conversion leaves no file there.

    Raises:
        FileNotFoundError: ``input`` does not exist (nothing is touched), or
            the folder of ``output`` does not exist.
        IsADirectoryError: ``input`` or ``output`` is a folder.
        NotADirectoryError: the folder part of ``output`` is a file.
        PermissionError: ``input`` exists but cannot be read.
        ConversionError: the library refused the file (not a Talvex file,
            bad XML, a record lacking data, the output cannot be written,
            the output is the input itself, ...), with its message.
        ValueError: ``format`` is neither "q7" nor "vorn", or a path holds
            a NUL character.
        LibraryNotFoundError: the library cannot be loaded.

    Nothing is printed: the library's console line is switched off (see
    the package documentation) and no message box is asked for. The call
    releases the GIL while the library works, so conversions on several
    threads run in parallel.
    """
    _check_format(format)
    source = _fspath(input, "input")
    target = str(output_beside(source, format)) if output is None else _fspath(output, "output")
    library = load()
    source_bytes = _encode(source, source)
    target_bytes = _encode(target, source)
    _check_input(source)
    _check_output(target)
    quiet_console()
    error = ctypes.create_string_buffer(_ERROR_BUFFER_SIZE)
    result = library.convert[format](source_bytes, target_bytes, 0, error, _ERROR_BUFFER_SIZE)
    if result != 0:
        raise _failure(source, _decode(error.value))
    return Path(target)


def _same_file_key(path: str) -> str:
    return os.path.normcase(os.path.realpath(path))


def refuse_clashes(pairs: List[Tuple[str, str]]) -> None:
    """Raises ValueError for two inputs that would be written to one output
    (the second would replace the first) and for an output that is one of
    the inputs (the input would be lost)."""
    input_keys: Dict[str, str] = {_same_file_key(source): source for source, _ in pairs}
    written: Dict[str, str] = {}
    for source, target in pairs:
        key = _same_file_key(target)
        if key in written:
            raise ValueError(f"{written[key]} and {source} would both be written to {target}")
        if key in input_keys:
            raise ValueError(f"the output {target} of {source} is the input {input_keys[key]}")
        written[key] = source


def _attempt(source: str, target: str, format: str) -> Result:
    try:
        return convert(source, target, format)  # type: ignore[arg-type]
    except Exception as error:  # handed to the caller as a result
        return error


def convert_many(inputs: Iterable[StrPath], output_dir: StrPath, format: Format = "q7",
                 jobs: Optional[int] = None,
                 progress: Optional[Progress] = None) -> Iterator[Result]:
    """Converts several files into the folder ``output_dir``, on a pool of
    ``jobs`` threads (default: the number of processors).

    Each output is named like its input with the format's extension.
    Returns an iterator that yields one result per input, in the order of
    ``inputs``: the output's ``Path``, or the exception that ``convert``
    raised for that input (not raised here), so one bad file does not stop
    the others. ``progress``, when given, is called in the iterating thread
    as each result is yielded, with (number done, total, the input as
    given, the result).

    Raised at once, before anything is converted: ``ValueError`` for an
    unknown format, ``jobs`` below 1, two inputs that would be written to
    one output, or an output that would overwrite an input;
    ``FileNotFoundError``/``NotADirectoryError`` when ``output_dir`` is not
    a folder; ``LibraryNotFoundError``.

    Leaving the iteration early cancels the conversions not yet started.
    """
    _check_format(format)
    if jobs is not None and jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")
    given = list(inputs)
    sources = [_fspath(item, "input") for item in given]
    folder = _fspath(output_dir, "output_dir")
    if not os.path.isdir(folder):
        cls = NotADirectoryError if os.path.exists(folder) else FileNotFoundError
        raise _os_error(cls, errno.ENOTDIR if os.path.exists(folder) else errno.ENOENT, folder)
    pairs = [(source, str(Path(folder) / output_beside(source, format).name)) for source in sources]
    refuse_clashes(pairs)
    load()
    return run_pairs(pairs, given, format, jobs, progress)


def run_pairs(pairs: List[Tuple[str, str]], given: List[StrPath], format: str,
              jobs: Optional[int], progress: Optional[Progress]) -> Iterator[Result]:
    """Converts each (input, output) pair on ``jobs`` threads; the results
    in the order of the pairs."""
    workers = min(jobs or os.cpu_count() or 1, max(len(pairs), 1))
    return _results(pairs, given, format, workers, progress)


def _results(pairs: List[Tuple[str, str]], given: List[StrPath], format: str, workers: int,
             progress: Optional[Progress]) -> Iterator[Result]:
    total = len(pairs)
    if workers == 1:
        for done, (source, target) in enumerate(pairs, 1):
            result = _attempt(source, target, format)
            if progress is not None:
                progress(done, total, given[done - 1], result)
            yield result
        return
    # A window of submitted conversions, a few per thread: enough to keep
    # every thread busy, few enough that an abandoned iteration stops soon.
    with ThreadPoolExecutor(max_workers=workers, thread_name_prefix="talvex2q7conv") as pool:
        pending: Deque[Future] = deque()
        ahead = iter(pairs)
        try:
            for source, target in ahead:
                pending.append(pool.submit(_attempt, source, target, format))
                if len(pending) >= 2 * workers:
                    break
            done = 0
            while pending:
                result = pending.popleft().result()
                following = next(ahead, None)
                if following is not None:
                    pending.append(pool.submit(_attempt, following[0], following[1], format))
                done += 1
                if progress is not None:
                    progress(done, total, given[done - 1], result)
                yield result
        finally:
            for future in pending:
                future.cancel()
