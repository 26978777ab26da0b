"""The command line: ``python -m talvex2q7conv`` or ``talvex2q7conv``.

Mirrors the main options of the talvexconv tool: the format, then the
inputs; -o names the output of a single input, -d a folder for all outputs,
-j the number of conversions at once. Exit status 0 when every conversion
succeeded, 1 when any failed, 2 for a usage error. Failures are reported on
standard error as "PROG: INPUT: message".
"""

from __future__ import annotations

import argparse
import os
import sys
from pathlib import Path
from typing import List, NoReturn, Optional, Sequence, Tuple

from ._convert import ConversionError, output_beside, refuse_clashes, run_pairs
from ._library import LibraryNotFoundError, load
from ._version import __version__

_DESCRIPTION = """\
Converts Talvex field data files (the XML a field data collector writes)
into Q7 files (fixed-width instrument records) or Vorn files (label=text
lines). Without -o or -d each output lies beside its input, named like it
with the extension .q7 or .vorn. A failed conversion leaves no output file."""

_EPILOG = """\
exit status: 0 when every conversion succeeded, 1 when any failed, 2 for a
usage error."""


class _UsageError(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> NoReturn:
        raise _UsageError(message)


def _parser(prog: str) -> _Parser:
    parser = _Parser(prog=prog, description=_DESCRIPTION, epilog=_EPILOG,
                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("format", choices=["q7", "vorn"], help="the output format")
    parser.add_argument("inputs", nargs="+", metavar="INPUT", help="Talvex files to convert")
    parser.add_argument("-o", "--output", metavar="FILE",
                        help="write the output of the one INPUT to FILE")
    parser.add_argument("-d", "--output-dir", metavar="FOLDER",
                        help="write the outputs into FOLDER")
    parser.add_argument("-j", "--jobs", type=int, metavar="N",
                        help="convert N files at once (default: the number of processors)")
    parser.add_argument("-q", "--quiet", action="store_true",
                        help="print nothing but failures")
    parser.add_argument("-v", "--verbose", action="store_true",
                        help="also name the library used and count the results")
    parser.add_argument("--version", action="version", version=f"%(prog)s {__version__}")
    return parser


def _plan(args: argparse.Namespace) -> List[Tuple[str, str]]:
    if args.output is not None and args.output_dir is not None:
        raise _UsageError("-o and -d cannot be used together")
    if args.output is not None and len(args.inputs) > 1:
        raise _UsageError("-o names the output of one input; use -d FOLDER for several")
    if args.jobs is not None and args.jobs < 1:
        raise _UsageError(f"-j needs a number of at least 1, not {args.jobs}")
    if args.output is not None:
        pairs = [(args.inputs[0], args.output)]
    elif args.output_dir is not None:
        if not os.path.isdir(args.output_dir):
            raise _UsageError(f"'{args.output_dir}' is not a folder")
        pairs = [(source, str(Path(args.output_dir) / output_beside(source, args.format).name))
                 for source in args.inputs]
    else:
        pairs = [(source, str(output_beside(source, args.format))) for source in args.inputs]
    try:
        refuse_clashes(pairs)
    except ValueError as error:
        raise _UsageError(str(error)) from None
    return pairs


def _describe(error: Exception, source: str) -> str:
    """The message of a failure, after "PROG: INPUT: "."""
    if isinstance(error, ConversionError):
        return error.message
    if isinstance(error, OSError) and error.strerror:
        if error.filename is not None and os.fspath(error.filename) != source:
            return f"{os.fspath(error.filename)}: {error.strerror}"
        return error.strerror
    return str(error)


def main(argv: Optional[Sequence[str]] = None, prog: str = "talvex2q7conv") -> int:
    """Runs the command line; returns the exit status."""
    parser = _parser(prog)
    try:
        args = parser.parse_intermixed_args(argv)
        pairs = _plan(args)
    except _UsageError as error:
        sys.stderr.write(f"{prog}: {error}\n{parser.format_usage()}")
        return 2
    try:
        library = load()
    except LibraryNotFoundError as error:
        sys.stderr.write(f"{prog}: {error}\n")
        return 1
    if args.verbose:
        print(f"library: {library.path}", flush=True)

    failed = 0
    for (source, target), result in zip(pairs, run_pairs(pairs, [s for s, _ in pairs],
                                                         args.format, args.jobs, None)):
        if isinstance(result, Exception):
            failed += 1
            sys.stderr.write(f"{prog}: {source}: {_describe(result, source)}\n")
            sys.stderr.flush()
        elif not args.quiet:
            print(f"{source} -> {target}", flush=True)
    if args.verbose:
        print(f"{len(pairs) - failed} converted, {failed} failed", flush=True)
    return 1 if failed else 0
