// The error channel of a conversion: every failure is reported here, once,
// through each output the caller asked for.
#ifndef TALVEX_API_ERRORCHANNEL_H_
#define TALVEX_API_ERRORCHANNEL_H_

// Shows the message box (when showMessageBox is non-zero), copies the
// message into errorText (when it is not null and errorTextSize > 0: at most
// errorTextSize - 1 bytes, then NUL bytes up to errorTextSize) and prints
// "\nPluvex: <message>\n\n" on standard output, unless the environment
// variable named by kConsoleSwitch is "0". Never throws.
void ReportError(int showMessageBox, const char* message, char* errorText, int errorTextSize);

// The caption of the message box.
extern const char kErrorCaption[];

// The environment variable that turns the console line off ("0") for the
// calling process; read at each report.
extern const char kConsoleSwitch[];

#endif  // TALVEX_API_ERRORCHANNEL_H_
