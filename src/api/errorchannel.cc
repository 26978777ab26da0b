/*
 * Reports a failure through the message box, the caller's buffer and standard output, each only
 * when it is asked for or not switched off.
 */
#include "api/errorchannel.h"

#include <cstdio>
#include <cstring>

#include "api/platform.h"

const char kErrorCaption[] = "Talvex to Q7 conversion error";
const char kConsoleSwitch[] = "TALVEX2Q7CONV_CONSOLE";

void ReportError(int showMessageBox, const char* message, char* errorText, int errorTextSize) {
  if (showMessageBox) ShowWarningBox(message, kErrorCaption);
  if (errorText != nullptr && errorTextSize > 0) {
    size_t size = static_cast<size_t>(errorTextSize);
    size_t length = strlen(message);
    // With errorTextSize 4 and the message "abc def", "abc" is copied and one NUL follows.
    if (length > size - 1) length = size - 1;
    memcpy(errorText, message, length);
    memset(errorText + length, 0, size - length);
  }
  if (EnvironmentEquals(kConsoleSwitch, "0")) return;
  // A closed standard output loses the line; it must not end the host.
  QuietWrites quiet;
  printf("\nPluvex: %s\n\n", message);
  fflush(stdout);
}
