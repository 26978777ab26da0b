// The three functions the library exports. Nothing but a result crosses
// this boundary: every exception is caught below it.
#include <cstring>

#include "api/platform.h"
#include "api/run.h"
#include "talvex2q7conv.h"
#include "text/format.h"

extern "C" {

// Converts to the Q7 format. RunConversion does the work, so the two exported converters differ
// only in the OutputFormat they pass.
TALVEX_API int TALVEX_CALL Talvex2Q7ConvertFile(const char* inputPath, const char* outputPath,
                                                int showMessageBox, char* errorText,
                                                int errorTextSize) {
  return RunConversion(OutputFormat::kQ7, inputPath, outputPath, showMessageBox, errorText,
                       errorTextSize);
}

TALVEX_API int TALVEX_CALL Talvex2VornConvertFile(const char* inputPath, const char* outputPath,
                                                  int showMessageBox, char* errorText,
                                                  int errorTextSize) {
  return RunConversion(OutputFormat::kVorn, inputPath, outputPath, showMessageBox, errorText,
                       errorTextSize);
}

// Returns 1 only when every buffer asked for (non-null) was filled. A null pointer skips that part
// without lowering the result. A failed ReadHostVersion or any exception gives 0.
TALVEX_API int TALVEX_CALL TalvexGetVersion(char* versionText, char* commentText) {
  try {
    HostVersion version;
    if (!ReadHostVersion(&version)) return 0;
    int result = 1;
    if (versionText != nullptr) {
      if (version.has_fixed_info) {
        // For example, major 2, minor 5 and build 117 give "V 2.05 117 ", with the minor padded to
        // two digits.
        Str text = Format("V %d.%02d %d ", version.major, version.minor, version.build);
        if (version.prerelease) text += Str("(test release)");
        // 16-bit parts keep it within the documented size; the cut is a guard.
        size_t length = static_cast<size_t>(text.GetLength());
        if (length > TALVEX_VERSION_TEXT_SIZE - 1) length = TALVEX_VERSION_TEXT_SIZE - 1;
        memcpy(versionText, text.GetChars(), length);
        versionText[length] = '\0';
      } else {
        // The buffer is left untouched here, and only the result tells the caller.
        result = 0;
      }
    }
    if (commentText != nullptr) {
      if (version.has_comments) {
        size_t length = static_cast<size_t>(version.comments.GetLength());
        // Longer comments are cut to leave room for the terminating NUL.
        if (length > TALVEX_COMMENT_TEXT_SIZE - 1) length = TALVEX_COMMENT_TEXT_SIZE - 1;
        memcpy(commentText, version.comments.GetChars(), length);
        commentText[length] = '\0';
      } else {
        result = 0;
      }
    }
    return result;
  } catch (...) {
    // No exception may cross the C boundary.
    return 0;
  }
}

}  // extern "C"
