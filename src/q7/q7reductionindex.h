// Q7ReductionIndex: the usable Point entries of a job's Reductions section
// by ID, built once per run, so each point record finds its computed
// coordinates without a walk of the whole section. A Point is usable when
// it has an ID, a Name and a Grid with North, East and Elevation, North and
// East not empty; the others never give a line. Points that share an ID
// are kept in document order.
#ifndef TALVEX_Q7_Q7REDUCTIONINDEX_H_
#define TALVEX_Q7_Q7REDUCTIONINDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "q7/q7label.h"
#include "text/largetable.h"
#include "xml/xml.h"

class Q7ReductionIndex {
 public:
  // A usable Point, read when the index is built: the section is read in
  // one pass instead of being visited again for every point record.
  struct Point {
    double north;  // metres, as read (an empty Elevation reads as 0)
    double east;
    double elevation;
    int32_t next;                // the next usable Point of the same ID, or -1
    char namePart[kQ7NamePart];  // the Name as the label shows it (Q7WriteNamePart)
  };

  // Indexes the usable `Point` children of `reductions` by their `ID`
  // (hexadecimal, first 100 bytes). Replaces any earlier index.
  void Build(const CXmlNode* reductions);
  // The section the index was built from (null before the first Build and
  // for an index built child by child).
  const CXmlNode* Source() const { return source_; }

  // The same child by child, for a section that is read as a stream: Add
  // each child of the section in document order (any element: only usable
  // Points are kept), then Finish before the first lookup.
  void Add(const CXmlNode* child);
  // The same for a Point whose children were read otherwise: the texts of
  // its first ID and Name and of the first North, East and Elevation of its
  // first Grid. Adds nothing when the point is not usable.
  void AddPoint(const Str& id, const Str& name, const Str& north, const Str& east,
                const Str& elevation);
  // The same for a usable Point already read (its `next` is not read).
  void AddPoint(uint32_t id, const Point& point);
  // The same for the Points of `earlier`, an index of what comes before in
  // the section: they go before this one's (neither index checking against
  // another).
  void Prepend(const Q7ReductionIndex& earlier);
  // While the index is built (before Finish): makes room for `points`
  // Points in all and for the table Finish makes of them, and writes that
  // memory now, so that adding the Points and finishing cost less later
  // (for a thread that would wait meanwhile).
  void Reserve(size_t points);
  // Room for `points` Points in all, only taken, not written: room that is
  // never used costs address space, not memory. Only a hint: where the room
  // cannot be had, the index grows as it fills, as without it.
  void ReserveCapacity(size_t points) noexcept;
  void Finish();
  // Whether two indexes give the same lines: the same usable Points, with
  // the same IDs, in the same order (Finish is not needed for this). An
  // index still checking against another (CheckAgainst) is the same only
  // as that one, when every Point of it was matched.
  bool SameAs(const Q7ReductionIndex& other) const;
  // For an index that is to confirm another: the Points added from now on
  // are compared with those of `expected` (not owned; kept unchanged until
  // this index is finished) and, as long as they agree, counted instead of
  // stored. At the first difference the agreeing ones are copied in and
  // the index goes on as any other.
  void CheckAgainst(const Q7ReductionIndex* expected);

  // Iteration over the usable Points of one ID, in document order:
  //   for (int32_t i = index.First(id); i >= 0; i = index.At(i).next) ...
  int32_t First(uint32_t id) const;
  // The usable Points added.
  size_t Count() const { return points_.size(); }
  const Point& At(int32_t position) const { return points_[static_cast<size_t>(position)]; }

 private:
  struct Slot {
    uint32_t id;
    int32_t first;  // -1: free
    int32_t last;
  };

  size_t Home(uint32_t id) const;
  // The hashed table's slot of `id`, or the free slot where it would go.
  size_t Probe(uint32_t id) const;
  // The size of the table for `points` Points.
  static size_t TableSize(size_t points);
  // Stores the Points that agreed with the expected index and stops
  // comparing.
  void KeepMatched();

  const CXmlNode* source_ = nullptr;
  std::vector<Point> points_;
  std::vector<uint32_t> ids_;                   // of points_
  const Q7ReductionIndex* expected_ = nullptr;  // see CheckAgainst
  size_t matched_ = 0;                          // Points that agreed with it
  // Hashed: a power of two, at most half used. Direct: slot k holds the ID
  // base_ + k (see Finish).
  std::vector<Slot, LargeTableAllocator<Slot>> slots_;
  bool direct_ = false;
  uint32_t base_ = 0;
};

#endif  // TALVEX_Q7_Q7REDUCTIONINDEX_H_
