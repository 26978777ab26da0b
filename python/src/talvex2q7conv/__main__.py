"""``python -m talvex2q7conv q7|vorn [OPTIONS] INPUT...``"""

import sys

from ._cli import main

sys.exit(main(prog="python -m talvex2q7conv"))
