// MinGW's C99 printf (the one every Windows build uses) prints a NaN whose
// sign bit is set as "nan"; glibc prints "-nan". Computed NaNs usually carry
// the sign (the x86 default NaN does), so without this the Windows and Linux
// builds would write different bytes for the same input. The linker sends
// every __mingw_vsnprintf call (vsnprintf and snprintf under
// __USE_MINGW_ANSI_STDIO) to the wrapper below (-Wl,--wrap, set with the
// core library on Windows). A call without a negative NaN argument goes
// straight on to MinGW's function; one with such an argument is formatted
// conversion by conversion, the NaN with an explicit sign, so "%12.4f"
// gives "        -nan" as on Linux.
#ifdef _WIN32

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstring>

extern "C" int __real___mingw_vsnprintf(char* out, size_t size, const char* format, va_list args);
extern "C" int __wrap___mingw_vsnprintf(char* out, size_t size, const char* format, va_list args);

namespace {

enum class ArgKind { kNone, kInt, kLongLong, kPointer, kDouble, kLongDouble };

// One conversion of a format: "%" flags width precision modifier conversion.
struct Conversion {
  const char* flags = nullptr;  // behind the '%'
  const char* flags_end = nullptr;
  const char* modifier = nullptr;  // the length modifier, then the conversion
  const char* end = nullptr;       // behind the conversion character
  bool left = false;               // the '-' flag
  bool has_width = false, star_width = false;
  bool has_precision = false, star_precision = false;
  int width = 0, precision = 0;
  ArgKind kind = ArgKind::kNone;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsFlag(char c) {
  return c != '\0' && strchr("-+ #0'", c) != nullptr;
}

// Reads a decimal field, saturating instead of overflowing.
int ReadNumber(const char** p) {
  int value = 0;
  for (; IsDigit(**p); ++*p) {
    if (value < 100000000) value = value * 10 + (**p - '0');
  }
  return value;
}

// Parses the conversion whose '%' is at `percent`. False for a conversion
// this walker does not know: the call then goes to MinGW unchanged.
bool ParseConversion(const char* percent, Conversion* conv) {
  const char* p = percent + 1;
  conv->flags = p;
  for (; IsFlag(*p); ++p) {
    if (*p == '-') conv->left = true;
  }
  conv->flags_end = p;
  if (*p == '*') {
    conv->has_width = conv->star_width = true;
    ++p;
  } else if (IsDigit(*p)) {
    conv->has_width = true;
    conv->width = ReadNumber(&p);
  }
  if (*p == '.') {
    conv->has_precision = true;
    if (*++p == '*') {
      conv->star_precision = true;
      ++p;
    } else {
      conv->precision = ReadNumber(&p);
    }
  }
  conv->modifier = p;
  bool wide = false, long_double = false;
  if (p[0] == 'h') {
    p += p[1] == 'h' ? 2 : 1;
  } else if (p[0] == 'l') {
    wide = p[1] == 'l';
    p += wide ? 2 : 1;
  } else if (p[0] == 'L') {
    long_double = true;
    ++p;
  } else if (p[0] == 'q' || p[0] == 'j') {
    wide = true;
    ++p;
  } else if (p[0] == 'z' || p[0] == 't') {
    ++p;
  } else if (p[0] == 'I') {
    wide = p[1] == '6' && p[2] == '4';
    p += (wide || (p[1] == '3' && p[2] == '2')) ? 3 : 1;
  }
  switch (*p) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    case 'c':
      conv->kind = wide ? ArgKind::kLongLong : ArgKind::kInt;
      break;
    case 's':
    case 'p':
    case 'n':
      conv->kind = ArgKind::kPointer;
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      conv->kind = long_double ? ArgKind::kLongDouble : ArgKind::kDouble;
      break;
    case '%':
      conv->kind = ArgKind::kNone;
      break;
    default:
      return false;
  }
  conv->end = p + 1;
  return true;
}

// The argument of one conversion.
struct Arg {
  int i = 0;
  long long ll = 0;
  void* pointer = nullptr;
  double d = 0;
  long double ld = 0;
};

// Takes the '*' fields and the argument of `conv` from `args`.
void TakeArgs(Conversion* conv, va_list* args, Arg* arg) {
  if (conv->star_width) {
    conv->width = va_arg(*args, int);
    if (conv->width < 0) conv->left = true, conv->width = -conv->width;
  }
  if (conv->star_precision) {
    conv->precision = va_arg(*args, int);
    if (conv->precision < 0) conv->has_precision = false;  // as if none was given
  }
  switch (conv->kind) {
    case ArgKind::kInt:
      arg->i = va_arg(*args, int);
      break;
    case ArgKind::kLongLong:
      arg->ll = va_arg(*args, long long);
      break;
    case ArgKind::kPointer:
      arg->pointer = va_arg(*args, void*);
      break;
    case ArgKind::kDouble:
      arg->d = va_arg(*args, double);
      break;
    case ArgKind::kLongDouble:
      arg->ld = va_arg(*args, long double);
      break;
    case ArgKind::kNone:
      break;
  }
}

bool IsNegativeNan(const Conversion& conv, const Arg& arg) {
  if (conv.kind == ArgKind::kDouble) return std::isnan(arg.d) && std::signbit(arg.d);
  if (conv.kind == ArgKind::kLongDouble) return std::isnan(arg.ld) && std::signbit(arg.ld);
  return false;
}

// 1: some argument is a negative NaN; 0: none is; -1: the format holds a
// conversion this walker does not know.
int FindNegativeNan(const char* format, va_list args) {
  va_list walk;
  va_copy(walk, args);
  int found = 0;
  for (const char* p = strchr(format, '%'); p != nullptr; p = strchr(p, '%')) {
    Conversion conv;
    if (!ParseConversion(p, &conv)) {
      found = -1;
      break;
    }
    Arg arg;
    TakeArgs(&conv, &walk, &arg);
    if (IsNegativeNan(conv, arg)) found = 1;
    p = conv.end;
  }
  va_end(walk);
  return found;
}

int Real(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = __real___mingw_vsnprintf(out, size, format, args);
  va_end(args);
  return written;
}

// The result assembled piece by piece under snprintf's rules: at most
// size - 1 bytes stored, always terminated when size > 0, the whole length
// counted.
class Output {
 public:
  Output(char* out, size_t size) : out_(out), size_(size) {}

  void Put(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i, ++length_) {
      if (length_ + 1 < size_) out_[length_] = text[i];
    }
  }

  // Formats one piece in place, cut where the output ends.
  template <class T>
  bool Format(const char* piece, T value, size_t* written) {
    char* room = length_ < size_ ? out_ + length_ : nullptr;
    size_t room_size = length_ < size_ ? size_ - length_ : 0;
    int n = Real(room, room_size, piece, value);
    if (n < 0) return false;
    *written = static_cast<size_t>(n);
    length_ += *written;
    return true;
  }

  // Sets the byte at `offset` of the output, if it was stored.
  void Patch(size_t offset, char c) {
    if (offset + 1 < size_) out_[offset] = c;
  }

  size_t length() const { return length_; }

  int Finish() {
    if (size_ > 0) out_[length_ < size_ ? length_ : size_ - 1] = '\0';
    return static_cast<int>(length_);
  }

 private:
  char* out_;
  size_t size_;
  size_t length_ = 0;
};

// Formats one conversion with its '*' fields spelled out. A negative NaN is
// printed as its positive twin with the '+' flag ("+nan", padded with
// blanks), whose '+' then becomes the '-'.
bool FormatOne(const Conversion& conv, const Arg& arg, Output* output) {
  char piece[64];
  if (conv.flags_end - conv.flags > 16) return false;  // leave such oddities to MinGW
  size_t n = 0;
  const bool negative_nan = IsNegativeNan(conv, arg);
  piece[n++] = '%';
  for (const char* p = conv.flags; p < conv.flags_end; ++p) {
    if (negative_nan && (*p == '+' || *p == ' ')) continue;
    if (*p != '-') piece[n++] = *p;
  }
  if (conv.left) piece[n++] = '-';
  if (negative_nan) piece[n++] = '+';
  if (conv.has_width) n += static_cast<size_t>(Real(piece + n, 16, "%d", conv.width));
  if (conv.has_precision) n += static_cast<size_t>(Real(piece + n, 16, ".%d", conv.precision));
  size_t tail = static_cast<size_t>(conv.end - conv.modifier);
  if (n + tail + 1 > sizeof piece) return false;
  memcpy(piece + n, conv.modifier, tail);
  piece[n + tail] = '\0';

  size_t start = output->length();
  size_t written = 0;
  bool ok = false;
  switch (conv.kind) {
    case ArgKind::kInt:
      ok = output->Format(piece, arg.i, &written);
      break;
    case ArgKind::kLongLong:
      ok = output->Format(piece, arg.ll, &written);
      break;
    case ArgKind::kPointer:
      ok = output->Format(piece, arg.pointer, &written);
      break;
    case ArgKind::kDouble:
      ok = output->Format(piece, negative_nan ? std::fabs(arg.d) : arg.d, &written);
      break;
    case ArgKind::kLongDouble:
      ok = output->Format(piece, negative_nan ? std::fabs(arg.ld) : arg.ld, &written);
      break;
    case ArgKind::kNone:
      output->Put("%", 1);
      ok = true;
      break;
  }
  if (ok && negative_nan && written >= 4)
    output->Patch(conv.left ? start : start + written - 4, '-');
  return ok;
}

}  // namespace

extern "C" int __wrap___mingw_vsnprintf(char* out, size_t size, const char* format, va_list args) {
  if (format == nullptr || FindNegativeNan(format, args) != 1) {
    return __real___mingw_vsnprintf(out, size, format, args);
  }
  Output output(out, size);
  va_list walk;
  va_copy(walk, args);
  const char* p = format;
  bool ok = true;
  while (ok && *p != '\0') {
    const char* percent = strchr(p, '%');
    if (percent == nullptr) {
      output.Put(p, strlen(p));
      break;
    }
    output.Put(p, static_cast<size_t>(percent - p));
    Conversion conv;
    ParseConversion(percent, &conv);  // known: FindNegativeNan parsed it
    Arg arg;
    TakeArgs(&conv, &walk, &arg);
    ok = FormatOne(conv, arg, &output);
    p = conv.end;
  }
  va_end(walk);
  if (!ok) return __real___mingw_vsnprintf(out, size, format, args);
  return output.Finish();
}

#endif  // _WIN32
