// The frame of a Talvex document, as both converters check it: the JOBFile
// element, its Environment with the DisplaySettings, and the FieldBook.
// Each missing part throws the message the library reports for it.
#ifndef TALVEX_TALVEX_FRAME_H_
#define TALVEX_TALVEX_FRAME_H_

#include <cstddef>

#include "xml/xml.h"

namespace talvex {

// The first element named JOBFile among `root` and its following siblings.
CXmlNode* JobFile(CXmlNode* root);
// The root's FieldBook child.
CXmlNode* FieldBook(CXmlNode* root);
// The DisplaySettings of the job's Environment (the Environment checked
// first).
CXmlNode* DisplaySettings(CXmlNode* jobFile);

// A DisplaySettings text and the unit code it selects (talvex/units.h).
struct UnitText {
  const char* text;
  int code;
};

// Sets *code from the text of the settings' child named `element` when the
// text is one of `table`; any other text, or no such child, leaves *code
// as it is. Each format has its own tables: they differ in what they know.
void ReadUnit(const CXmlNode* settings, const char* element, const UnitText* table, size_t count,
              int* code);
template <size_t N>
void ReadUnit(const CXmlNode* settings, const char* element, const UnitText (&table)[N],
              int* code) {
  ReadUnit(settings, element, table, N, code);
}

}  // namespace talvex

#endif  // TALVEX_TALVEX_FRAME_H_
