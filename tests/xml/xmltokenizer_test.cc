#include "xml/xmltokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "text/piecereader.h"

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
      {{"a", "", "\n", "b"}, "I(a)@1 _@3 I(b)@4 _@4 EOF@4"},
      // A line end separates even without a blank byte; a piece cut from a
      // longer line (no LF, not the last) does not: a token's line is the
      // piece where it begins.
      {{"ab\n", "cd"}, "I(ab)@1 _@1 I(cd)@2 _@2 EOF@2"},
      {{"ab", "cd"}, "I(abcd)@1 _@2 EOF@2"},
      {{"<a", "b c", "d&l", "t;=", "\""}, "<@1 I(ab)@1 _@2 I(cd)@2 L(<)@3 =@4 \"@5 _@5 EOF@5"},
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

// The shortcuts do what the token-by-token steps do: ReadText collects the
// texts of the tokens before the stop token, blank runs across pieces as one
// blank, sequences decoded.
TEST(XmlTokenizerTest, ReadTextCollectsTokenTexts) {
  struct Case {
    Pieces pieces;
    XmlTokenType stop;
    bool past_current;
    std::string text;  // or the message thrown
    int line;          // of the stop token
  } cases[] = {
      {{"ab &amp;\t c", " d<x"}, XmlTokenType::Open, false, "ab & c d", 2},
      {{"ab &amp;\t c", " d<x"}, XmlTokenType::Open, true, " & c d", 2},
      {{"a=\"/>?!&#0;b\"", "<"}, XmlTokenType::Open, false, "a=\"/>?!b\"", 2},
      {{"a=\"/>?!&#0;b\"\n", "<"}, XmlTokenType::Open, false, "a=\"/>?!b\" ", 2},
      {{"ab", "c&a", "mp;d", "\""}, XmlTokenType::Quote, false, "abc&d", 4},
      {{"a<b\"", ""}, XmlTokenType::Quote, false, "a<b", 1},
      {{" ", "", "<"}, XmlTokenType::Open, false, " ", 3},
      {{"\"x"}, XmlTokenType::Quote, false, "", 1},
      {{"x ", "y\n"}, XmlTokenType::Open, false, "unexpected end-of-file on line 2", 0},
      {{"x"}, XmlTokenType::Quote, true, "unexpected end-of-file on line 1", 0},
      {{"x &bad; <"}, XmlTokenType::Open, false, "unrecognised ampersand sequence: &bad;", 0},
  };
  for (const Case& c : cases) {
    StrArray lines;
    Fill(c.pieces, &lines);
    CXmlTokenizer tokens{XmlInput(lines)};
    XmlTextBuffer text;
    try {
      tokens.ReadText(&text, c.stop, c.past_current);
      EXPECT_EQ(std::string(text.data(), text.size()), c.text) << c.pieces[0];
      EXPECT_EQ(tokens.Current().kind, c.stop) << c.pieces[0];
      EXPECT_EQ(tokens.Current().line, c.line) << c.pieces[0];
    } catch (const Str& message) {
      EXPECT_EQ(std::string(message.GetChars()), c.text) << c.pieces[0];
      EXPECT_EQ(tokens.MetBadEntity(), c.text.find("ampersand") != std::string::npos);
    }
  }
}

// TakeName, TakeClose and TakeEndTag move on only when the bytes read as
// the tokens they stand for, and otherwise leave the cursor as it was.
TEST(XmlTokenizerTest, TagShortcuts) {
  auto Name = [](const char* text) { return XmlText{text, static_cast<int32_t>(strlen(text)), 0}; };
  struct Case {
    std::string piece;
    std::string steps;  // N: TakeName, C: TakeClose, E: TakeEndTag(name)
    const char* name;
    std::string expected;  // "1" taken, "0" declined, per step
    XmlTokenType last;     // the current token afterwards
  } cases[] = {
      {"<abc>x", "NC", "", "11", XmlTokenType::Close},
      {"<abc >", "NC", "", "10", XmlTokenType::Identifier},
      {"<abc", "NC", "", "10", XmlTokenType::Identifier},
      {"< abc>", "N", "", "0", XmlTokenType::Open},
      {"<?xml", "N", "", "0", XmlTokenType::Open},
      {"</abc>x", "NE", "abc", "01", XmlTokenType::Close},
      {"</abc >", "E", "abc", "0", XmlTokenType::Open},
      {"</abcd>", "E", "abc", "0", XmlTokenType::Open},
      {"</ab>", "E", "abc", "0", XmlTokenType::Open},
      {"< /abc>", "E", "abc", "0", XmlTokenType::Open},
      {"</a:b>", "E", "a", "0", XmlTokenType::Open},
  };
  for (const Case& c : cases) {
    StrArray lines;
    Fill({c.piece}, &lines);
    CXmlTokenizer tokens{XmlInput(lines)};
    std::string taken;
    for (char step : c.steps) {
      bool result = step == 'N'   ? tokens.TakeName()
                    : step == 'C' ? tokens.TakeClose()
                                  : tokens.TakeEndTag(Name(c.name));
      taken += result ? "1" : "0";
    }
    EXPECT_EQ(taken, c.expected) << c.piece;
    EXPECT_EQ(tokens.Current().kind, c.last) << c.piece;
  }
  // After a shortcut the tokens go on as before.
  StrArray lines;
  Fill({"<abc>x</abc> y"}, &lines);
  CXmlTokenizer tokens{XmlInput(lines)};
  ASSERT_TRUE(tokens.TakeName());
  EXPECT_EQ(std::string(tokens.Current().text, 3), "abc");
  ASSERT_TRUE(tokens.TakeClose());
  XmlTextBuffer text;
  tokens.ReadText(&text, XmlTokenType::Open, true);
  EXPECT_EQ(std::string(text.data(), text.size()), "x");
  ASSERT_TRUE(tokens.TakeEndTag(Name("abc")));
  tokens.Advance();
  EXPECT_EQ(tokens.Current().kind, XmlTokenType::Space);
  tokens.Advance();
  EXPECT_EQ(std::string(tokens.Current().text, 1), "y");

  // A name that runs on past a cut is left to the token-by-token steps.
  StrArray cut;
  Fill({"<ab", "c></a", "bc>"}, &cut);
  CXmlTokenizer split{XmlInput(cut)};
  EXPECT_FALSE(split.TakeName());
  split.Advance();
  EXPECT_EQ(std::string(split.Current().text, static_cast<size_t>(split.Current().length)), "abc");
  EXPECT_TRUE(split.TakeClose());
  XmlTextBuffer none;
  split.ReadText(&none, XmlTokenType::Open, true);
  EXPECT_FALSE(split.TakeEndTag(Name("abc")));
  split.Advance();
  split.Advance();
  EXPECT_EQ(std::string(split.Current().text, static_cast<size_t>(split.Current().length)), "abc");
}

// Read through a PieceReader, whose buffer moves on, the current token's
// text stays readable while the lookahead crosses many buffers.
TEST(XmlTokenizerTest, CurrentTokenOutlivesTheReadersBuffer) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  std::string bytes = "<abc" + std::string(600000, '\n') + "x ";
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  PieceReader reader(file);
  CXmlTokenizer tokens{XmlInput(reader)};
  tokens.Advance();
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::Space);
  EXPECT_EQ(std::string(tokens.Current().text, static_cast<size_t>(tokens.Current().length)),
            "abc");
  tokens.Advance();
  tokens.Advance();
  EXPECT_EQ(std::string(tokens.Current().text, 1), "x");
  EXPECT_EQ(tokens.Current().line, 600001);
  tokens.Advance();
  tokens.Advance();
  EXPECT_EQ(tokens.Current().kind, XmlTokenType::EndOfFile);
  EXPECT_EQ(tokens.Current().line, 600001);
  fclose(file);
}

// Names that span several cuts of a long line read from a PieceReader,
// whose buffer moves on, come whole, also while the lookahead is read.
TEST(XmlTokenizerTest, NamesAcrossCutsFromAReader) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string name = std::string(30000, 'n') + "m" + std::string(30000, 'n');
  const std::string bytes = "<" + name + " " + name + "=&#x4" + std::string(40000, ' ') + "1;>";
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  PieceReader reader(file);
  CXmlTokenizer tokens{XmlInput(reader)};
  auto Text = [&tokens] {
    return std::string(tokens.Current().text, static_cast<size_t>(tokens.Current().length));
  };
  tokens.Advance();
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::Space);
  EXPECT_EQ(Text(), name);
  EXPECT_EQ(tokens.Current().line, 1);
  tokens.Advance();
  EXPECT_EQ(tokens.Current().line, 4);  // byte 60002 is in the fourth piece
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::Identifier);
  tokens.Advance();
  EXPECT_EQ(tokens.Peek(1), XmlTokenType::Equals);
  EXPECT_EQ(Text(), name);
  tokens.Advance();
  EXPECT_EQ(Thrown([&] { tokens.Advance(); }),
            "badly formed hex reference: &#x4" + std::string(40000, ' ') + "1;");
  fclose(file);
}

// The ampersand sequences of a whole input are checked in file order; a
// ';' is looked for across cuts but not across line ends.
TEST(XmlTokenizerTest, CheckEntitiesInFileOrder) {
  struct Case {
    Pieces pieces;
    std::string message;
  } cases[] = {
      {{"<a b=\"&lt;&amp;\">&#65;\n", "x & y\n", "z; &bad;\n"},
       "ampersand sequence needs semicolon: & y\n"},
      {{"x &l", "t; &b", "ad;\n", "&x;"}, "unrecognised ampersand sequence: &bad;"},
      {{"x &l", "t\n", ";"}, "ampersand sequence needs semicolon: &l"},
      {{"&lt;&#x41;&quot;\n", "no ampersand", ""}, "nothing thrown"},
      {{}, "nothing thrown"},
  };
  for (const Case& c : cases) {
    StrArray lines;
    Fill(c.pieces, &lines);
    EXPECT_EQ(Thrown([&] { CheckEntities(XmlInput(lines)); }), c.message);
  }
}

// After a syntax error the rest of the input is checked for ampersand
// sequences, from behind the last token read.
TEST(XmlTokenizerTest, RemainingEntities) {
  StrArray lines;
  Fill({"a &bad1; b", "c &amp; d", "e &bad2; f"}, &lines);
  CXmlTokenizer tokens{XmlInput(lines)};
  EXPECT_EQ(Thrown([&] { tokens.Advance(), tokens.Advance(), tokens.Advance(); }),
            "unrecognised ampersand sequence: &bad1;");
  EXPECT_TRUE(tokens.MetBadEntity());
  StrArray later;
  Fill({"a b", "c &amp; d", "e &bad2; f"}, &later);
  CXmlTokenizer rest{XmlInput(later)};
  EXPECT_EQ(Thrown([&] { rest.CheckRemainingEntities(); }),
            "unrecognised ampersand sequence: &bad2;");
  EXPECT_FALSE(rest.MetBadEntity());
}

}  // namespace
