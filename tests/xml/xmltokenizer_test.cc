#include "xml/xmltokenizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

void Fill(const Pieces& pieces, StrArray* lines) {
  for (const std::string& piece : pieces) lines->Add(piece.c_str());
}

// The whole token stream, one entry per token: punctuation as its byte,
// "_" for a blank run, I(...) and L(...) for identifiers and literals,
// "EOF" for the end; each followed by "@" and its line.
std::string Tokens(const Pieces& pieces) {
  StrArray lines;
  Fill(pieces, &lines);
  CXmlTokenizer tokens{XmlInput(lines)};
  std::string out;
  for (;;) {
    const CXmlToken& token = tokens.Current();
    std::string text(token.text, static_cast<size_t>(token.length));
    switch (token.kind) {
      case XmlTokenType::Space:
        EXPECT_EQ(text, " ");
        out += "_";
        break;
      case XmlTokenType::Identifier:
        out += "I(" + text + ")";
        break;
      case XmlTokenType::Literal:
        out += "L(" + text + ")";
        break;
      case XmlTokenType::EndOfFile:
        EXPECT_EQ(text, "");
        out += "EOF";
        break;
      default:
        out += text;
    }
    out += "@" + std::to_string(token.line);
    if (token.kind == XmlTokenType::EndOfFile) return out;
    out += " ";
    tokens.Advance();
  }
}

TEST(XmlTokenizerTest, TokenStreams) {
  struct Case {
    Pieces pieces;
    std::string tokens;
  } cases[] = {
      {{}, "EOF@0"},
      {{"<a>x</a>"}, "<@1 I(a)@1 >@1 I(x)@1 <@1 /@1 I(a)@1 >@1 _@1 EOF@1"},
      {{"<>=/!?\""}, "<@1 >@1 =@1 /@1 !@1 ?@1 \"@1 _@1 EOF@1"},
      // One blank token for a run of blank bytes and piece ends, with the
      // line where the run starts.
      {{"a \n", "\t\r b\n"}, "I(a)@1 _@1 I(b)@2 _@2 EOF@2"},
      {{"a", "", "\n", "b"}, "I(a)@1 _@1 I(b)@4 _@4 EOF@4"},
      // A piece end separates even without a blank byte.
      {{"ab", "cd"}, "I(ab)@1 _@1 I(cd)@2 _@2 EOF@2"},
      {{" ", "", "x"}, "_@1 I(x)@3 _@3 EOF@3"},
      {{"12.5 -0.25 a:b+c,d_e"},
       "I(12.5)@1 _@1 I(-0.25)@1 _@1 I(a)@1 L(:)@1 I(b)@1 L(+)@1 I(c)@1 L(,)@1 I(d_e)@1 _@1 EOF@1"},
      {{"\xb0"
        "C'"},
       "L(\xb0)@1 I(C)@1 L(')@1 _@1 EOF@1"},
      // Decoded sequences are literals, never markup; one decoding to
      // nothing is still a token and keeps two blank runs apart.
      {{"&lt;a&gt;&#321;"}, "L(<)@1 I(a)@1 L(>)@1 L(A)@1 _@1 EOF@1"},
      {{"a &#0; b"}, "I(a)@1 _@1 L()@1 _@1 I(b)@1 _@1 EOF@1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(c.pieces), c.tokens) << (c.pieces.empty() ? "" : c.pieces[0]);
  }
}

TEST(XmlTokenizerTest, LookaheadAndEnd) {
  StrArray lines;
  Fill({"<a/>"}, &lines);
  CXmlTokenizer tokens{XmlInput(lines)};
  EXPECT_EQ(tokens.Peek(0), XmlTokenType::Open);
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::Identifier);
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::Identifier);
  EXPECT_EQ(tokens.Current().kind, XmlTokenType::Open);
  tokens.Advance();
  EXPECT_EQ(std::string(tokens.Current().text, 1), "a");
  tokens.Advance();
  tokens.Expect(XmlTokenType::Slash);
  tokens.Expect(XmlTokenType::Close);
  tokens.SkipBlank();
  EXPECT_EQ(tokens.Peek(0), XmlTokenType::EndOfFile);
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::EndOfFile);
  tokens.Advance();  // stays at the end
  EXPECT_EQ(tokens.Current().kind, XmlTokenType::EndOfFile);
  EXPECT_EQ(tokens.Current().line, 1);
}

std::string Thrown(const std::function<void()>& action) {
  try {
    action();
  } catch (const Str& message) {
    return message.GetChars();
  }
  return "nothing thrown";
}

TEST(XmlTokenizerTest, Messages) {
  StrArray lines;
  Fill({"\n", " x \"\n", "\n"}, &lines);
  CXmlTokenizer tokens{XmlInput(lines)};
  // Expect skips the blank first and names the token found.
  EXPECT_EQ(Thrown([&] { tokens.Expect(XmlTokenType::Open); }),
            "unexpected an identifier on line 2");
  // ExpectCurrent neither skips nor names a line.
  EXPECT_EQ(Thrown([&] { tokens.ExpectCurrent(XmlTokenType::Open); }), "unexpected syntax");
  tokens.ExpectCurrent(XmlTokenType::Identifier);
  tokens.Advance();
  EXPECT_EQ(Thrown([&] { tokens.Expect(XmlTokenType::Open); }), "unexpected \" on line 2");
  tokens.Advance();
  EXPECT_EQ(tokens.Current().kind, XmlTokenType::Space);
  EXPECT_EQ(tokens.Current().line, 2);
  tokens.Advance();
  EXPECT_EQ(Thrown([&] { tokens.ThrowUnexpected(); }), "unexpected end-of-file on line 3");

  const char* names[] = {
      "<",         ">",          "=", "/", "!", "?", "\"", "white space", "an identifier",
      "a literal", "end-of-file"};
  for (int kind = 0; kind <= static_cast<int>(XmlTokenType::EndOfFile); ++kind) {
    EXPECT_STREQ(XmlTokenKindName(static_cast<XmlTokenType>(kind)), names[kind]);
  }
}

}  // namespace
