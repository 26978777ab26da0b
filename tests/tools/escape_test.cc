// Escaping what talvexconv prints of file names and messages.
#include "tools/escape.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeTest, ControlBytesAreWrittenAsEscapes) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"plain job.xml: 12 m", "plain job.xml: 12 m"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"del\x7f", "del\\x7F"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x90", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x90"},
      {"csi \xc2\x9b"
       "31m",
       "csi \\xC2\\x9B31m"},  // C1 control in UTF-8
      {"csi \x9b"
       "31m",
       "csi \\x9B31m"},  // C1 control as one byte
      {"25\xb0"
       "C",
       "25\\xB0C"},                                                       // a code-page 1252 letter
      {"cut \xe2\x82", "cut \\xE2\\x82"},                                 // a sequence cut short
      {"over \xed\xa0\x80 \xc0\xaf", "over \\xED\\xA0\\x80 \\xC0\\xAF"},  // surrogate, overlong
      {"C:\\jobs\\a.xml", "C:\\jobs\\a.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.text), c.shown);
}

}  // namespace
