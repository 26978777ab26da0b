"""Finding and loading the Talvex2Q7Conv shared library.

The library is looked for, in this order:

1. the path in the environment variable ``TALVEX2Q7CONV_LIBRARY`` (when it
   is set, nothing else is tried: a wrong setting is an error, not a reason
   to pick up some other copy);
2. on Windows, ``bin/x64/Talvex2Q7Conv.dll`` or ``bin/x86/Talvex2Q7Conv.dll``
   inside this package, the one matching the interpreter's bitness;
3. the system loader's own search, by name: ``libTalvex2Q7Conv.so.1`` on
   Linux (LD_LIBRARY_PATH, the ld.so cache, /lib, /usr/lib), or
   ``Talvex2Q7Conv.dll`` on Windows (the folders of PATH);
4. on Linux, ``/usr/local/lib`` and ``/usr/local/lib64``, where
   ``cmake --install`` puts the library by default and the loader may not
   yet know it (until ``ldconfig`` runs).
"""

from __future__ import annotations

import ctypes
import os
import struct
import sys
import threading
from pathlib import Path
from typing import List, Optional, Tuple

LIBRARY_VARIABLE = "TALVEX2Q7CONV_LIBRARY"
CONSOLE_VARIABLE = "TALVEX2Q7CONV_CONSOLE"

_WINDOWS = sys.platform == "win32"
_SONAME = "libTalvex2Q7Conv.so.1"
_DLL = "Talvex2Q7Conv.dll"


class LibraryNotFoundError(OSError):
    """The Talvex2Q7Conv library could not be loaded.

    ``places`` lists every place that was tried, each with the reason it
    failed; the message names them all.
    """

    def __init__(self, places: List[Tuple[str, str]]) -> None:
        self.places = places
        lines = "".join(f"\n  {place}: {reason}" for place, reason in places)
        super().__init__(
            "cannot load the Talvex2Q7Conv library; looked in:" + lines +
            f"\nSet {LIBRARY_VARIABLE} to the library's path to use a copy elsewhere.")

    def __str__(self) -> str:
        return str(self.args[0])


class Library:
    """The loaded library and its two conversion functions."""

    def __init__(self, handle: ctypes.CDLL, path: str) -> None:
        self.path = path
        self.convert = {}
        for fmt, name in (("q7", "Talvex2Q7ConvertFile"), ("vorn", "Talvex2VornConvertFile")):
            function = getattr(handle, name)
            function.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int,
                                 ctypes.c_char_p, ctypes.c_int]
            function.restype = ctypes.c_int
            self.convert[fmt] = function
        self._handle = handle


_lock = threading.Lock()
_loaded: Optional[Library] = None


def _windows_folder() -> str:
    return "x64" if struct.calcsize("P") == 8 else "x86"


def _candidates() -> List[Tuple[str, str]]:
    """(what to load, how to name it in a message), in search order."""
    explicit = os.environ.get(LIBRARY_VARIABLE)
    if explicit:
        return [(explicit, f"{LIBRARY_VARIABLE}={explicit}")]
    places = []
    if _WINDOWS:
        bundled = Path(__file__).resolve().parent / "bin" / _windows_folder() / _DLL
        places.append((str(bundled), str(bundled)))
        places.append((_DLL, f"the system loader's search for {_DLL} (PATH)"))
    else:
        places.append((_SONAME, f"the system loader's search for {_SONAME}"))
        for folder in ("/usr/local/lib", "/usr/local/lib64"):
            places.append((f"{folder}/{_SONAME}", f"{folder}/{_SONAME}"))
    return places


def _open(target: str) -> ctypes.CDLL:
    # 32-bit Windows exports are __stdcall; on x64 there is one convention
    # and WinDLL is the same as CDLL.
    loader = ctypes.WinDLL if _WINDOWS else ctypes.CDLL  # type: ignore[attr-defined]
    return loader(target)


def load() -> Library:
    """Loads the library once per process and returns it.

    Also turns the library's console line off for this process (see
    ``quiet_console``), before any call can print it.
    """
    global _loaded
    with _lock:
        if _loaded is not None:
            return _loaded
        tried = []
        if not os.environ.get(LIBRARY_VARIABLE):
            tried.append((LIBRARY_VARIABLE, "not set"))
        for target, place in _candidates():
            is_path = os.sep in target or (os.altsep is not None and os.altsep in target)
            if is_path and not os.path.exists(target):
                tried.append((place, "no such file"))
                continue
            try:
                handle = _open(target)
            except OSError as error:
                tried.append((place, str(error) or type(error).__name__))
                continue
            try:
                library = Library(handle, target if is_path else _loaded_path(handle, target))
            except AttributeError as error:
                tried.append((place, f"not the Talvex2Q7Conv library ({error})"))
                continue
            quiet_console()
            _loaded = library
            return library
        raise LibraryNotFoundError(tried)


def _loaded_path(handle: ctypes.CDLL, target: str) -> str:
    """The file the loader actually opened, where the platform can tell."""
    if _WINDOWS:
        buffer = ctypes.create_unicode_buffer(32768)
        kernel32 = ctypes.WinDLL("kernel32", use_last_error=True)  # type: ignore[attr-defined]
        if kernel32.GetModuleFileNameW(ctypes.c_void_p(handle._handle), buffer, 32768):
            return buffer.value
        return target
    try:
        with open("/proc/self/maps", encoding="utf-8", errors="replace") as maps:
            for line in maps:
                fields = line.split(None, 5)
                if len(fields) == 6 and os.path.basename(fields[5].strip()).startswith(
                        "libTalvex2Q7Conv.so"):
                    return fields[5].strip()
    except OSError:
        pass
    return target


def quiet_console() -> None:
    """Keeps the library's console line off this process's standard output.

    The library prints each failure to standard output unless the
    environment variable TALVEX2Q7CONV_CONSOLE is "0"; it reads the variable
    at each call. The package reports failures as exceptions, so it sets the
    variable in ``os.environ`` (which child processes inherit as well).
    """
    if os.environ.get(CONSOLE_VARIABLE) != "0":
        os.environ[CONSOLE_VARIABLE] = "0"


def reset_for_tests() -> None:
    """Forgets the loaded library, so the next ``load`` searches again."""
    global _loaded
    with _lock:
        _loaded = None
