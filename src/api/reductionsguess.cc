#include "api/reductionsguess.h"

#include <algorithm>
#include <utility>

#include "q7/q7reductionscan.h"
#include "text/piecereader.h"
#include "xml/xmlbuilder.h"
#include "xml/xmlsink.h"

namespace {

// The section guessed at, the section before it that ends the search from
// the end of the file, and the line the quick read is cut at.
constexpr char kSection[] = "Reductions";
constexpr char kStop[] = "/FieldBook";
constexpr char kSplitLine[] = "<Point>";

// Builds an index of the Point children of one parsed section.
class ReductionsSink : public XmlElementSink {
 public:
  explicit ReductionsSink(Q7ReductionIndex* index) : index_(index) {}
  bool StreamChildren(int depth, const char*, int32_t, XmlTreeBuilder&) override {
    return depth == 0;
  }
  void Child(CXmlNode* child) override { index_->Add(child); }

 private:
  Q7ReductionIndex* index_;
};

// The most Points a stretch of a section is taken to hold, so that an index
// takes its room at once instead of growing step by step (each step a copy
// into new memory): a usable Point, one child a line, takes some 200 bytes
// and seldom less than 160. Where Points are smaller, the index grows.
size_t PointsAtMost(int64_t bytes) {
  return static_cast<size_t>(std::max<int64_t>(bytes, 0) / 160) + 64;
}

}  // namespace

ReductionsGuess::ReductionsGuess(const Str& path, Q7ReductionIndex* index)
    : path_(path), index_(index), search_(path, kSection, kStop) {}

void ReductionsGuess::Make() {
  Conclude(ReadLastTalvexElement(path_, kSection, kStop, [this](PieceReader& reader) {
    return Q7ScanReductions(reader, index_);
  }));
}

void ReductionsGuess::ReadFirstHalf() noexcept {
  std::exception_ptr failure;
  try {
    place_ = FindLastTalvexElement(path_, search_, kSplitLine, kFirstShare);
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    located_ = true;
  }
  changed_.notify_all();
  bool read = false;
  if (failure == nullptr && place_.split >= 0) {
    try {
      index_->ReserveCapacity(PointsAtMost(place_.split - place_.start));
      read = ReadTalvexFilePart(path_, place_.start, place_.split - place_.start,
                                [this](PieceReader& reader) {
                                  return Q7ScanReductions(reader, index_, Q7ScanPart::kFirst);
                                });
    } catch (...) {
      failure = std::current_exception();
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    firstRead_ = read;
    failure_ = failure;
    firstDone_ = true;
  }
  changed_.notify_all();
}

void ReductionsGuess::Complete() {
  search_.Help();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return located_; });
  }
  // The second half while the first is read on the other thread.
  bool restRead = false;
  if (place_.split >= 0) {
    // Room for the Points of both halves, which are joined here.
    rest_.ReserveCapacity(PointsAtMost(place_.end - place_.start));
    restRead = ReadTalvexFilePart(path_, place_.split, -1, [this](PieceReader& reader) {
      return Q7ScanReductions(reader, &rest_, Q7ScanPart::kRest);
    });
    // While the first half is read: room for both, the first's Points
    // estimated from the rest's per byte, with some to spare.
    if (restRead) {
      double perByte = static_cast<double>(rest_.Count()) /
                       static_cast<double>(std::max<int64_t>(place_.end - place_.split, 1));
      double first = perByte * static_cast<double>(place_.split - place_.start) * 1.125;
      rest_.Reserve(rest_.Count() + static_cast<size_t>(first) + 64);
    }
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return firstDone_; });
  }
  if (failure_ != nullptr) std::rethrow_exception(failure_);
  bool read;
  if (place_.split >= 0) {
    read = firstRead_ && restRead;
    if (read) {
      rest_.Prepend(*index_);
      std::swap(*index_, rest_);
    }
    rest_ = Q7ReductionIndex();
  } else {
    // Nowhere to cut: one read, as on one thread.
    read = place_.start >= 0 &&
           ReadTalvexFilePart(path_, place_.start, -1, [this](PieceReader& reader) {
             return Q7ScanReductions(reader, index_);
           });
  }
  Conclude(read);
}

void ReductionsGuess::Conclude(bool read) {
  if (!read) {
    *index_ = Q7ReductionIndex();
    ReductionsSink sink(index_);
    if (!ParseLastTalvexElement(path_, kSection, kStop, &sink)) *index_ = Q7ReductionIndex();
  }
  index_->Finish();
}
