// Number reading with the C library's rules (atof, and sscanf's "%lf",
// "%d", "%u" and "%lx"), done by our own code so that every build reads
// every text to the same value whatever C runtime it runs on.
//
// Accepted forms, after leading white space and an optional sign:
//   floating: decimal digits with an optional '.' and exponent, "0x" hex
//             floats with an optional 'p' exponent, "inf", "infinity",
//             "nan" and "nan(...)", all case-insensitive. A value too large
//             for a double reads as +-infinity, one too small as +-0.
//   integers: decimal digits, or hex digits with an optional "0x" prefix for
//             "%lx". A minus sign negates; the result is the value modulo
//             2^32 (so "-1" reads as 0xFFFFFFFF).
// The Scan functions return what sscanf would: 1 when a number was read,
// 0 when the text does not start with one, -1 when the text holds nothing
// but white space. They leave *out untouched unless they return 1.
#ifndef TALVEX_TEXT_NUMBERS_H_
#define TALVEX_TEXT_NUMBERS_H_

#include <cstdint>

// atof: the number at the start of s, 0.0 when there is none.
double ReadDouble(const char* s);

int ScanDouble(const char* s, double* out);      // "%lf"
int ScanInt(const char* s, int32_t* out);        // "%d"
int ScanUnsigned(const char* s, uint32_t* out);  // "%u"
int ScanHex(const char* s, uint32_t* out);       // "%lx"

// Lower-level forms: read one number at s and return the position just
// behind it, or null when s does not start with one (white space is skipped
// first). ScanInt and friends are built on these; "%d-%d-%d" style callers
// chain them.
const char* ParseDouble(const char* s, double* out);
const char* ParseInteger(const char* s, int base, uint32_t* out);

#endif  // TALVEX_TEXT_NUMBERS_H_
