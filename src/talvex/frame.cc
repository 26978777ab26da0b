/*
 * Finds the frame elements a Talvex document must have, throwing a Str message for each one that
 * is missing, and maps DisplaySettings texts to unit codes through tables the caller supplies.
 */
#include "talvex/frame.h"

#include "talvex/required.h"
#include "text/str.h"

namespace talvex {

CXmlNode* JobFile(CXmlNode* root) {
  CXmlNode* job = root;
  while (job != nullptr && job->name != "JOBFile") job = job->nextSibling;
  // When the siblings run out, job is null, and Required turns that into the thrown message.
  return Required(job, "XML file does not contain a JOBFile node! Not a valid Talvex file.");
}

CXmlNode* FieldBook(CXmlNode* root) {
  return RequiredChild(root, "FieldBook",
                       "XML file does not contain a FieldBook node! Not a valid Talvex file.");
}

CXmlNode* DisplaySettings(CXmlNode* jobFile) {
  CXmlNode* environment =
      RequiredChild(jobFile, "Environment",
                    "XML file does not contain an Environment node! Not a valid Talvex file.");
  return RequiredChild(environment, "DisplaySettings",
                       "XML file does not contain an DisplaySettings node! Not a valid Talvex "
                       "file.");
}

void ReadUnit(const CXmlNode* settings, const char* element, const UnitText* table, size_t count,
              int* code) {
  const CXmlNode* node = settings->FindChild(element);
  if (node == nullptr) return;
  for (size_t i = 0; i < count; ++i) {
    // Texts compare exactly, case included, and the first matching entry wins.
    if (node->text == table[i].text) {
      *code = table[i].code;
      return;
    }
  }
}

}  // namespace talvex
