// XmlInput: the pieces of a file as the XML parser reads them, one after
// the other, whichever container or reader holds them. A piece is a series
// of bytes without NUL, not necessarily NUL-terminated; the n-th piece is
// what messages call line n. A piece cut from a line too long for one piece
// is continued by the next: the two read as one line. From a reader, whole
// lines come several at a time where that reads the same
// (PieceReader::NextRun).
#ifndef TALVEX_XML_XMLINPUT_H_
#define TALVEX_XML_XMLINPUT_H_

#include <cstdint>

#include "text/piecelist.h"
#include "text/piecereader.h"
#include "text/strarray.h"

class XmlInput {
 public:
  // The container must outlive the XmlInput and stay unchanged. Each copy of
  // an XmlInput reads the pieces from the start.
  explicit XmlInput(const StrArray& lines) : lines_(&lines), count_(lines.GetCount()) {}
  explicit XmlInput(const PieceList& pieces) : pieces_(&pieces), count_(pieces.GetCount()) {}
  // The reader's pieces from its current one on (from its first when it has
  // read none yet). Copies share the reader, which moves on.
  explicit XmlInput(PieceReader& reader) : reader_(&reader) {}

  // Moves to the next piece -- or, from a reader, possibly to a run of
  // several (see PieceReader::NextRun): *lines is then their number, else
  // 0. *line is the number of the (first) piece. *continued tells whether
  // the next piece continues this one's line (never for a run). At the end
  // returns false with *line the number of pieces there were.
  //
  // An array of Str holds no more than the pieces' bytes, so there a piece
  // is taken as cut when it ends without LF and is not the last one: what
  // the loader's cutting leaves.
  bool Next(const char** data, int32_t* length, int32_t* line, int32_t* lines, bool* continued) {
    *lines = 0;
    *continued = false;
    if (reader_ != nullptr) {
      bool more;
      if (next_ == 0 && reader_->Count() > 0) {
        more = reader_->Data() != nullptr;
      } else {
        more = reader_->NextRun();
      }
      next_ = 1;
      *data = reader_->Data();
      *length = reader_->Length();
      *lines = reader_->Runs();
      *continued = reader_->Continued();
      *line = more ? reader_->Count() - (*lines > 0 ? *lines - 1 : 0) : reader_->Count();
      return more;
    }
    if (next_ >= count_) {
      *line = count_;
      return false;
    }
    if (lines_ != nullptr) {
      *data = lines_->ElementAt(next_).GetChars();
      *length = lines_->ElementAt(next_).GetLength();
      *continued = next_ + 1 < count_ && (*length == 0 || (*data)[*length - 1] != '\n');
    } else {
      *data = pieces_->Data(next_);
      *length = pieces_->Length(next_);
      *continued = pieces_->Continued(next_);
    }
    *line = ++next_;
    return true;
  }

  // Whether a piece's bytes stay valid once the next piece is taken. A
  // reader's do not: its buffer moves on.
  bool Stable() const { return reader_ == nullptr; }

 private:
  const StrArray* lines_ = nullptr;
  const PieceList* pieces_ = nullptr;
  PieceReader* reader_ = nullptr;
  int32_t count_ = 0;
  int32_t next_ = 0;
};

#endif  // TALVEX_XML_XMLINPUT_H_
