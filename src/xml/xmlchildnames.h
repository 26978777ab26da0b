// XmlChildNames: several children of one element found in a single walk.
// A converter reads a dozen children of every point record; a FindChild
// for each walks the children a dozen times. The names are grouped by
// length, so a child is compared only with the names of its length.
#ifndef TALVEX_XML_XMLCHILDNAMES_H_
#define TALVEX_XML_XMLCHILDNAMES_H_

#include <cstddef>
#include <cstdint>

#include "xml/xml.h"

class XmlChildNames {
 public:
  static constexpr size_t kMaxNames = 32;

  // An element name to look for; built from a string literal.
  struct Name {
    template <size_t N>
    constexpr Name(const char (&literal)[N])  // NOLINT: implicit, for lists of literals
        : text(literal), length(static_cast<int32_t>(N - 1)) {}
    const char* text;
    int32_t length;
  };

  // Up to kMaxNames names, all different.
  template <size_t N>
  constexpr explicit XmlChildNames(const Name (&names)[N]) : names_(names), count_(N) {
    static_assert(N <= kMaxNames, "at most 32 names");
    for (size_t i = 0; i < N; ++i) by_length_[Bucket(names[i].length)] |= uint32_t{1} << i;
  }

  size_t Count() const { return count_; }
  // Sets found[i] (Count() entries) to the first child of `parent` named
  // exactly like the i-th name, or null: what FindChild gives for each.
  void Find(const CXmlNode* parent, CXmlNode** found) const;

 private:
  static constexpr size_t kBuckets = 32;  // the last one holds every longer name

  static constexpr size_t Bucket(int32_t length) {
    return static_cast<size_t>(length) < kBuckets ? static_cast<size_t>(length) : kBuckets - 1;
  }

  const Name* names_;
  size_t count_;
  uint32_t by_length_[kBuckets] = {};  // bit i: the i-th name falls in this bucket
};

#endif  // TALVEX_XML_XMLCHILDNAMES_H_
