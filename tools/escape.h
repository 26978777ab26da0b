// Makes file names and library messages safe to print on a terminal. A
// message can quote a line of the input, and a job (or a file name) may hold
// an escape sequence that would otherwise drive the terminal.
#ifndef TALVEX_TOOLS_ESCAPE_H_
#define TALVEX_TOOLS_ESCAPE_H_

#include <string>

// Returns `text` with every control byte written as an escape: "\t", "\n",
// "\r", or "\xHH" for the other C0 bytes, DEL and the C1 controls (whether
// encoded in UTF-8 as C2 80..9F or as single bytes). Valid UTF-8 text and
// printable ASCII pass unchanged; a byte that is not part of valid UTF-8
// (for example a code-page 1252 letter) is written as "\xHH".
std::string EscapeForTerminal(const std::string& text);

#endif  // TALVEX_TOOLS_ESCAPE_H_
