#include "text/piecereader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/failingstream.h"

namespace {

using V = std::vector<std::string>;

// What fgets with a 16384-byte buffer returns on a text-mode stream (CR LF
// read as LF), each piece kept up to its first NUL: done byte by byte. A
// piece cut from a longer line whose rest follows (Continued) is marked
// with a NUL at its end, which no piece holds otherwise.
V ReferencePieces(const std::string& bytes) {
  V pieces;
  size_t in = 0;
  while (in < bytes.size()) {
    std::string piece;
    size_t budget = kMaxPieceLength;
    bool cut = false;
    bool line_end = false;
    while (budget > 0 && in < bytes.size()) {
      char c = bytes[in++];
      if (c == '\r' && in < bytes.size() && bytes[in] == '\n') c = bytes[in++];
      --budget;
      if (c == '\0') cut = true;
      if (!cut) piece += c;
      line_end = c == '\n';
      if (line_end) break;
    }
    if (!line_end && in < bytes.size()) piece += '\0';
    pieces.push_back(piece);
  }
  return pieces;
}

V ReadPieces(const std::string& bytes) {
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  PieceReader reader(file);
  V pieces;
  while (reader.Next()) {
    EXPECT_EQ(reader.Count(), static_cast<int32_t>(pieces.size()) + 1);
    pieces.emplace_back(reader.Data(), static_cast<size_t>(reader.Length()));
    if (reader.Continued()) pieces.back() += '\0';
  }
  EXPECT_FALSE(reader.Failed());
  EXPECT_FALSE(reader.Next());  // stays at the end
  fclose(file);
  return pieces;
}

// Lines of every length around the piece limit, CR LF pairs, lone CRs and
// NULs, also where the reader's buffer is refilled.
TEST(PieceReaderTest, PiecesAsFgetsReadsThem) {
  std::string bytes;
  unsigned seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  while (bytes.size() < 3u << 20) {
    unsigned r = next() >> 8;
    size_t length = r % 8 == 0 ? kMaxPieceLength - 3 + r / 8 % 7 : r % 90;
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>('a' + next() % 26);
    switch (next() % 10) {
      case 0:
        bytes += "\r";
        break;
      case 1:
        bytes += std::string(1, '\0') + "z";
        break;
      case 2:
        bytes += "\r\r\n";
        break;
      case 3:
        break;
      default:
        bytes += next() % 2 ? "\r\n" : "\n";
    }
  }
  V expected = ReferencePieces(bytes);
  V pieces = ReadPieces(bytes);
  ASSERT_EQ(pieces.size(), expected.size());
  for (size_t i = 0; i < pieces.size(); ++i) ASSERT_EQ(pieces[i], expected[i]) << "piece " << i;
  EXPECT_EQ(ReadPieces(""), V{});
  EXPECT_EQ(ReadPieces("x\r"), V{"x\r"});
  // A line of exactly one piece ends there; the last piece is never
  // continued, and a NUL in a cut piece does not end its line.
  const std::string line(kMaxPieceLength, 'x');
  EXPECT_EQ(ReadPieces(line + "\n"), (V{line + '\0', "\n"}));
  EXPECT_EQ(ReadPieces(line.substr(1) + "\r\ny"), (V{line.substr(1) + "\n", "y"}));
  EXPECT_EQ(ReadPieces(line + line), (V{line + '\0', line}));
  EXPECT_EQ(ReadPieces("ab" + std::string(1, '\0') + line), (V{std::string("ab") + '\0', "xxx"}));
}

// Read by runs, the same pieces come: a run split after each LF, a CR
// before each LF dropped, gives the pieces it stands for, and Count()
// stays the number of pieces read.
// Read from byte `from` on, no more than `limit` bytes when that is not
// negative.
V ReadByRuns(const std::string& bytes, int* runs, long from = 0, int64_t limit = -1) {
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fseek(file, from, SEEK_SET);
  PieceReader reader(file, limit);
  V pieces;
  *runs = 0;
  while (reader.NextRun()) {
    std::string data(reader.Data(), static_cast<size_t>(reader.Length()));
    if (reader.Runs() == 0) {
      pieces.push_back(data);
      if (reader.Continued()) pieces.back() += '\0';
    } else {
      EXPECT_FALSE(reader.Continued());
      ++*runs;
      size_t start = 0;
      for (int i = 0; i < reader.Runs(); ++i) {
        size_t lf = data.find('\n', start);
        EXPECT_NE(lf, std::string::npos);
        std::string line = data.substr(start, lf + 1 - start);
        if (line.size() >= 2 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
        EXPECT_LE(line.size(), static_cast<size_t>(kMaxPieceLength));
        EXPECT_EQ(line.find('\0'), std::string::npos);
        pieces.push_back(line);
        start = lf + 1;
      }
      EXPECT_EQ(start, data.size());
    }
    EXPECT_EQ(reader.Count(), static_cast<int32_t>(pieces.size()));
  }
  EXPECT_FALSE(reader.Failed());
  fclose(file);
  return pieces;
}

TEST(PieceReaderTest, RunsHoldTheSamePieces) {
  std::string bytes;
  unsigned seed = 11;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  while (bytes.size() < 3u << 20) {
    unsigned r = next() >> 8;
    size_t length = r % 16 == 0 ? kMaxPieceLength - 3 + r / 16 % 7 : r % 90;
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>('a' + next() % 26);
    switch (next() % 12) {
      case 0:
        bytes += "\r";
        break;
      case 1:
        bytes += std::string(1, '\0') + "z";
        break;
      case 2:
        bytes += "\r\r\n";
        break;
      case 3:
        break;
      default:
        bytes += next() % 2 ? "\r\n" : "\n";
    }
  }
  bytes += "last line without LF";
  int runs = 0;
  V pieces = ReadByRuns(bytes, &runs);
  V expected = ReferencePieces(bytes);
  ASSERT_EQ(pieces.size(), expected.size());
  for (size_t i = 0; i < pieces.size(); ++i) ASSERT_EQ(pieces[i], expected[i]) << "piece " << i;
  EXPECT_GT(runs, 10);
}

// Runs of many short lines: the line count of a run is summed in blocks,
// where every byte of a block may be an LF for thousands of blocks.
TEST(PieceReaderTest, RunsCountDenseLineEnds) {
  for (const char* line : {"\n", "a\n", "\r\n", "\n\n\n\nabc\n"}) {
    std::string bytes;
    while (bytes.size() < 200000) bytes += line;
    int runs = 0;
    V pieces = ReadByRuns(bytes, &runs);
    EXPECT_EQ(pieces, ReferencePieces(bytes)) << line;
    EXPECT_GT(runs, 0);
  }
}

// A reader given a limit reads the file as if it ended there, wherever
// that is: inside a line or a CR LF pair, past a refill of the buffer, past
// the end of the file.
TEST(PieceReaderTest, ALimitEndsTheFileForTheReader) {
  std::string bytes;
  for (int i = 0; bytes.size() < 700000; ++i) {
    bytes += std::string(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26)) +
             (i % 3 ? "\n" : "\r\n");
  }
  size_t crlf = bytes.find("\r\n", 300000);
  struct Part {
    long from;
    int64_t limit;
  };
  const Part parts[] = {
      {0, 0},
      {0, 1},
      {0, static_cast<int64_t>(crlf) + 1},
      {0, static_cast<int64_t>(crlf) + 2},
      {5000, 600000},
      {static_cast<long>(crlf), 10},
      {static_cast<long>(bytes.size()) - 50, 1000},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(std::to_string(part.from) + "+" + std::to_string(part.limit));
    int runs = 0;
    V pieces = ReadByRuns(bytes, &runs, part.from, part.limit);
    EXPECT_EQ(pieces, ReferencePieces(bytes.substr(static_cast<size_t>(part.from),
                                                   static_cast<size_t>(part.limit))));
  }
}

// A stream that cannot be read to its end: some pieces may come first,
// then the end, and the reader says reading failed.
TEST(PieceReaderTest, ReadErrorsAreReported) {
  std::string bytes;
  int lines = 0;
  for (; bytes.size() < 600000; ++lines) bytes += "<line>" + std::to_string(lines) + "</line>\n";
  FILE* file = OpenFailingStream(bytes);
  ASSERT_NE(file, nullptr);
  PieceReader reader(file);
  int read = 0;
  while (reader.Next()) {
    ASSERT_EQ(std::string(reader.Data(), static_cast<size_t>(reader.Length())),
              "<line>" + std::to_string(read) + "</line>\n");
    ++read;
  }
  EXPECT_TRUE(reader.Failed());
  EXPECT_LT(read, lines);
  EXPECT_FALSE(reader.Next());
  fclose(file);
}

}  // namespace
