/*
 * Reads every piece of the stream into one shared block, recording each piece's start and
 * continuation flag.
 */
#include "text/piecelist.h"

bool PieceList::Read(FILE* file) {
  PieceReader reader(file);
  while (reader.Next()) {
    starts_.push_back(bytes_.size());
    continued_.push_back(reader.Continued());
    bytes_.insert(bytes_.end(), reader.Data(), reader.Data() + reader.Length());
  }
  return !reader.Failed();
}
