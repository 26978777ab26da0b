"""Talvex field data into Q7 or Vorn instrument records.

A thin, typed wrapper around the Talvex2Q7Conv library (loaded with ctypes)::

    import talvex2q7conv

    talvex2q7conv.convert("job.xml")                  # writes job.q7
    talvex2q7conv.convert("job.xml", format="vorn")   # writes job.vorn
    for result in talvex2q7conv.convert_many(paths, "out", "q7", jobs=4):
        ...                                           # a Path or an exception

The package never prints: failures are exceptions (``ConversionError`` with
the library's message, or ``FileNotFoundError`` and its kin), and the
library's own console line is switched off by setting the environment
variable TALVEX2Q7CONV_CONSOLE to "0" in ``os.environ`` (inherited by child
processes too). Where the library is looked for is told in
``talvex2q7conv._library``; TALVEX2Q7CONV_LIBRARY names a copy to use.
"""

from ._convert import ConversionError, FORMATS, Format, Result, convert, convert_many, output_beside
from ._library import LibraryNotFoundError
from ._version import __version__


def library_path() -> str:
    """Loads the library (if not loaded yet) and returns the file it came from."""
    from ._library import load
    return load().path


__all__ = [
    "ConversionError",
    "FORMATS",
    "Format",
    "LibraryNotFoundError",
    "Result",
    "__version__",
    "convert",
    "convert_many",
    "library_path",
    "output_beside",
]
