"""docs/formats.md stays true: its examples are checked against the real
output of the example job.

A fenced block whose info string starts with ``q7`` or ``vorn`` holds lines
of that output: they must appear as consecutive lines of it (a line "..."
stands for any number of lines left out; lines starting with "#" are
annotations such as column rulers). The blocks whose info string also says
``walkthrough`` must, read in page order, be the whole file: the page
explains every line.
"""

import re

import pytest

from talvex2q7conv import convert
from conftest import EXAMPLE, ROOT

DOC = ROOT / "docs" / "formats.md"
FENCE = re.compile(r"^```(.*)$")


def fenced_blocks():
    """(info words, lines, line number of the fence) of every fenced block."""
    blocks, current = [], None
    for number, line in enumerate(DOC.read_text(encoding="utf-8").split("\n"), 1):
        match = FENCE.match(line)
        if current is None and match:
            current = (match.group(1).split(), [], number)
        elif current is not None and line.startswith("```"):
            blocks.append(current)
            current = None
        elif current is not None:
            current[1].append(line)
    assert current is None, f"unclosed block at line {current[2]}"
    return blocks


@pytest.fixture(scope="module")
def output(tmp_path_factory):
    folder = tmp_path_factory.mktemp("doc")
    lines = {}
    for format in ("q7", "vorn"):
        data = convert(EXAMPLE, folder / f"job.{format}", format).read_bytes()
        assert data.endswith(b"\r\n")
        lines[format] = data.decode("cp1252").split("\r\n")[:-1]
    return lines


def checked(format, walkthrough_only=False):
    return [(lines, number) for words, lines, number in fenced_blocks()
            if words and words[0] == format and (not walkthrough_only or "walkthrough" in words)]


def find_run(haystack, needle, start):
    for index in range(start, len(haystack) - len(needle) + 1):
        if haystack[index:index + len(needle)] == needle:
            return index
    return -1


@pytest.mark.parametrize("format", ["q7", "vorn"])
def test_every_example_is_in_the_output(output, format):
    blocks = checked(format)
    assert len(blocks) >= 5, "the page lost its examples"
    for lines, number in blocks:
        segments, segment = [], []
        for line in lines:
            if line.startswith("#"):
                continue
            if line == "...":
                segments.append(segment)
                segment = []
            else:
                segment.append(line)
        segments.append(segment)
        position = 0
        for segment in segments:
            found = find_run(output[format], segment, position)
            assert found >= 0, f"docs/formats.md:{number}: not in the output: {segment}"
            position = found + len(segment)


@pytest.mark.parametrize("format", ["q7", "vorn"])
def test_walkthrough_explains_every_line(output, format):
    shown = [line for lines, _ in checked(format, walkthrough_only=True) for line in lines
             if not line.startswith("#")]
    assert shown == output[format]
