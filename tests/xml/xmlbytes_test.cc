#include "xml/xmlbytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool ReferenceNameByte(int b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
         b == '.' || b == '_';
}

bool ReferenceBlank(int b) {
  return b == ' ' || b == '\n' || b == '\r' || b == '\t';
}

// Every byte value, at every place of a block and of the short tail behind
// the blocks, ends a name exactly when it is no name byte (and a run of
// blanks exactly when it is no blank).
TEST(XmlBytesTest, NamesAndBlanksEndAtTheFirstOtherByte) {
  for (int b = 0; b < 256; ++b) {
    for (size_t at = 0; at < 40; ++at) {
      std::string name(40, 'x');
      name[at] = static_cast<char>(b);
      name[39] = '>';
      const char* end = name.data() + name.size();
      size_t expected = ReferenceNameByte(b) ? 39 : at;
      if (at == 39) expected = 39;
      EXPECT_EQ(NameEnd(name.data(), end) - name.data(), static_cast<ptrdiff_t>(expected))
          << "byte " << b << " at " << at;
      EXPECT_EQ(IsNameByte(static_cast<char>(b)), ReferenceNameByte(b)) << "byte " << b;

      std::string blanks(40, ' ');
      blanks[at] = static_cast<char>(b);
      end = blanks.data() + blanks.size();
      expected = ReferenceBlank(b) ? 40 : at;
      EXPECT_EQ(BlankEnd(blanks.data(), end) - blanks.data(), static_cast<ptrdiff_t>(expected))
          << "byte " << b << " at " << at;
    }
  }
  // Nothing is read at or past the end.
  const char text[] = "name";
  EXPECT_EQ(NameEnd(text, text + 2), text + 2);
  EXPECT_EQ(BlankEnd(text, text), text);
}

}  // namespace
