/*
 * Checks DecodeEntity on single ampersand sequences, each given as its own piece. Decode joins the
 * decoded byte and the unread rest into one string, or turns the thrown Str into "error: " and its
 * message, so each case is one string compare.
 */
#include "xml/xmlentity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The decoded byte as a string ("" for none) and what follows the sequence,
// or "error: " and the message.
std::string Decode(const std::string& piece) {
  unsigned char byte = 0;
  try {
    const char* end = piece.data() + piece.size();
    // Only the first sequence is decoded, so in "&#x4a;&#x4A;" the second reference stays in the
    // returned rest.
    const char* rest = DecodeEntity(piece.data(), end, &byte);
    // A zero byte shows as nothing, so "&#0;", "&#256;" and "&#;" all leave an empty left side.
    std::string decoded = byte != 0 ? std::string(1, static_cast<char>(byte)) : std::string();
    return decoded + "|" + std::string(rest, end);
  } catch (const Str& message) {
    return std::string("error: ") + message.GetChars();
  }
}

// Numeric references keep the low 8 bits: 321 is 256 + 65, giving 'A'; -191 + 256 is also 65; 256
// gives 0.
TEST(XmlEntityTest, Sequences) {
  struct Case {
    std::string piece;
    std::string expected;
  } cases[] = {
      {"&amp;", "&|"},
      {"&lt;rest", "<|rest"},
      {"&gt;", ">|"},
      {"&apos;", "'|"},
      {"&quot;", "\"|"},
      {"&amp;lt;", "&|lt;"},  // decoded once
      {"&#65;", "A|"},
      {"&#x41;", "A|"},
      {"&#X41;", "A|"},
      {"&#x4a;&#x4A;", "J|&#x4A;"},
      {"&#321;", "A|"},  // low 8 bits
      {"&#x1234567890AB;", "\xab|"},
      {"&#-191;", "A|"},  // atoi reading: sign, leading blanks, digits up to another byte
      {"&# 66;", "B|"},
      {"&#67abc;", "C|"},
      {"&#0;", "|"},
      {"&#256;", "|"},
      {"&#;", "|"},
      {"&#x;", "|"},
      {"&#abc;", "|"},
      {"&#xG1;", "error: badly formed hex reference: &#xG1;"},
      {"&#x4 1;", "error: badly formed hex reference: &#x4 1;"},
      {"&copy;", "error: unrecognised ampersand sequence: &copy;"},
      {"&AMP;", "error: unrecognised ampersand sequence: &AMP;"},
      {"& amp; x", "error: unrecognised ampersand sequence: & amp;"},
      {"&a&amp;", "error: unrecognised ampersand sequence: &a&amp;"},
      {"&;", "error: unrecognised ampersand sequence: &;"},
      {"&amp\n", "error: ampersand sequence needs semicolon: &amp\n"},
      {"&", "error: ampersand sequence needs semicolon: &"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.piece), c.expected) << c.piece;
}

}  // namespace
