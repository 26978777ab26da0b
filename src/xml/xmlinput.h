// XmlInput: the pieces of a file as the XML parser reads them, whichever
// container holds them. Piece i is Length(i) bytes at Data(i), not
// necessarily NUL-terminated; messages call it line i + 1.
#ifndef TALVEX_XML_XMLINPUT_H_
#define TALVEX_XML_XMLINPUT_H_

#include <cstdint>

#include "text/piecelist.h"
#include "text/strarray.h"

class XmlInput {
 public:
  // The container must outlive the XmlInput and stay unchanged.
  explicit XmlInput(const StrArray& lines) : lines_(&lines), count_(lines.GetCount()) {}
  explicit XmlInput(const PieceList& pieces) : pieces_(&pieces), count_(pieces.GetCount()) {}

  int32_t GetCount() const { return count_; }
  const char* Data(int32_t index) const {
    return lines_ != nullptr ? lines_->ElementAt(index).GetChars() : pieces_->Data(index);
  }
  int32_t Length(int32_t index) const {
    return lines_ != nullptr ? lines_->ElementAt(index).GetLength() : pieces_->Length(index);
  }

 private:
  const StrArray* lines_ = nullptr;
  const PieceList* pieces_ = nullptr;
  int32_t count_;
};

#endif  // TALVEX_XML_XMLINPUT_H_
