// The Windows test host, built for both architectures: loads
// Talvex2Q7Conv.dll with LoadLibraryA as a host program does and resolves
// its export names. On x86 it calls all six through the standard calling
// convention, checking the stack pointer and the callee-saved registers
// around every call; on x64 (one calling convention, no decoration) it
// checks that only the three plain names exist. It runs in the corpus
// folder made by scripts/test-windows.sh and compares every conversion with
// the Linux build's record of the same input.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "corpus.h"
#include "numbers_report.h"
#include "talvex2q7conv.h"

#if defined(__i386__) || defined(_M_IX86)
#define TALVEX_HOST_X86 1
#include "stdcall_probe.h"
#endif

namespace {

const char kCaption[] = "Talvex to Q7 conversion error";
// This architecture's own records in the shared corpus folder.
const char kRecords[] = TALVEX_WINDOWS_RECORDS;

HMODULE Library() {
  static HMODULE library = LoadLibraryA("Talvex2Q7Conv.dll");
  return library;
}

const void* Export(const char* name) {
  HMODULE library = Library();
  if (library == nullptr) return nullptr;
  return reinterpret_cast<const void*>(GetProcAddress(library, name));
}

using ConvertFunction = int(TALVEX_CALL*)(const char*, const char*, int, char*, int);
using GetVersionFunction = int(TALVEX_CALL*)(char*, char*);

template <class Function>
Function ExportAs(const char* name) {
  return reinterpret_cast<Function>(const_cast<void*>(Export(name)));
}

#ifdef TALVEX_HOST_X86
uint32_t Arg(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
#endif

// A conversion export as a host calls it. On x86 the call goes through the
// probe: a broken calling convention fails the running test.
ConvertCall Probed(const char* name) {
  const void* function = Export(name);
  std::string label = name;
  return [function, label](const char* input, const char* output, int box, char* error, int size) {
    if (function == nullptr) {
      ADD_FAILURE() << label << " is not exported";
      return -1;
    }
#ifdef TALVEX_HOST_X86
    uint32_t args[5] = {Arg(input), Arg(output), static_cast<uint32_t>(box), Arg(error),
                        static_cast<uint32_t>(size)};
    StdcallCheck check;
    uint32_t result = CallStdcall(function, args, 5, &check);
    EXPECT_EQ(check.stack_delta, 0) << label << " left the stack pointer moved";
    EXPECT_TRUE(check.registers_kept) << label << " did not keep EBX, ESI and EDI";
    return static_cast<int>(result);
#else
    return reinterpret_cast<ConvertFunction>(const_cast<void*>(function))(input, output, box, error,
                                                                          size);
#endif
  };
}

// Each conversion export under each of its names.
struct Route {
  const char* name;
  const char* extension;
};
#ifdef TALVEX_HOST_X86
const Route kRoutes[] = {{"Talvex2Q7ConvertFile", "q7"},
                         {"_Talvex2Q7ConvertFile@20", "q7"},
                         {"Talvex2VornConvertFile", "vorn"},
                         {"_Talvex2VornConvertFile@20", "vorn"}};
const char* const kVersionNames[] = {"TalvexGetVersion", "_TalvexGetVersion@8"};
#else
const Route kRoutes[] = {{"Talvex2Q7ConvertFile", "q7"}, {"Talvex2VornConvertFile", "vorn"}};
const char* const kVersionNames[] = {"TalvexGetVersion"};
#endif

const char* const kPlainNames[] = {"Talvex2Q7ConvertFile", "Talvex2VornConvertFile",
                                   "TalvexGetVersion"};
const char* const kDecoratedNames[] = {"_Talvex2Q7ConvertFile@20", "_Talvex2VornConvertFile@20",
                                       "_TalvexGetVersion@8"};

std::string WithExtension(std::string path, const char* extension) {
  size_t at = path.find("{ext}");
  if (at != std::string::npos) path.replace(at, 5, extension);
  return path;
}

// The corpus case of the bundled example job, whose Linux conversion
// succeeded; null when the corpus has none.
const CorpusCase* ExampleCase(const std::vector<CorpusCase>& cases) {
  for (const CorpusCase& c : cases) {
    Observed linux;
    if (c.name.rfind("examples_", 0) == 0 && ReadObserved("linux", c.name, "q7", &linux) &&
        linux.result == 0) {
      return &c;
    }
  }
  return nullptr;
}

std::string ErrorText(const Observed& seen) {
  return std::string(seen.error.c_str());
}

// Console text with the C library's text-mode CR LF read as LF.
std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class DllHost : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library(), nullptr) << "LoadLibraryA(\"Talvex2Q7Conv.dll\") failed, error "
                                  << GetLastError();
    cases_ = ReadCases("cases.txt");
    ASSERT_FALSE(cases_.empty())
        << "no cases.txt in the working folder: run scripts/test-windows.sh, which makes the "
           "corpus and the Linux records";
    example_ = ExampleCase(cases_);
    ASSERT_NE(example_, nullptr) << "the corpus holds no converted example job";
    CreateDirectoryA(kRecords, nullptr);
    CreateDirectoryA("win-scratch", nullptr);
    CreateDirectoryA("win-scratch/folder", nullptr);
  }

  std::string ExampleOutput(const char* extension) {
    Observed linux;
    EXPECT_TRUE(ReadObserved("linux", example_->name, extension, &linux));
    return linux.output;
  }

  std::vector<CorpusCase> cases_;
  const CorpusCase* example_ = nullptr;
};

// x86: each function under its plain and its decorated name, at one
// address. x64: the plain names only.
TEST_F(DllHost, ExportNamesOfThisArchitecture) {
  char host[MAX_PATH], library[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, host, MAX_PATH), 0u);
  ASSERT_GT(GetModuleFileNameA(Library(), library, MAX_PATH), 0u);
  std::string host_folder(host, strrchr(host, '\\') + 1);
  EXPECT_EQ(std::string(library), host_folder + "Talvex2Q7Conv.dll") << "loaded another copy";

  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(Export(kPlainNames[i]), nullptr) << kPlainNames[i];
#ifdef TALVEX_HOST_X86
    EXPECT_NE(Export(kDecoratedNames[i]), nullptr) << kDecoratedNames[i];
    EXPECT_EQ(Export(kPlainNames[i]), Export(kDecoratedNames[i])) << kPlainNames[i];
#else
    EXPECT_EQ(Export(kDecoratedNames[i]), nullptr) << kDecoratedNames[i];
#endif
  }
  // Neither the linker's other spellings nor internals are visible.
  for (const char* absent : {"Talvex2Q7ConvertFile@20", "_Talvex2Q7ConvertFile", "DllMain",
                             "RunConversion", "ReportError", "ParseXml"}) {
    EXPECT_EQ(Export(absent), nullptr) << absent;
  }
  // Loading again and unloading that reference leave the first one usable.
  HMODULE again = LoadLibraryA("Talvex2Q7Conv.dll");
  EXPECT_EQ(again, Library());
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_NE(Export("TalvexGetVersion"), nullptr);
}

// The library's own version resource, for the file's properties; the
// version query never reads it (see VersionOfAHostWithoutVersionResource).
TEST_F(DllHost, LibraryCarriesItsVersion) {
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(Library(), path, MAX_PATH), 0u);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length));
  EXPECT_EQ(info->dwFileVersionMS,
            static_cast<DWORD>(MAKELONG(TALVEX_VERSION_MINOR, TALVEX_VERSION_MAJOR)));
  EXPECT_EQ(info->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, TALVEX_VERSION_PATCH)));
}

#ifdef TALVEX_HOST_X86
TEST_F(DllHost, EveryEntryKeepsTheStandardCallingConvention) {
  char error[64];
  char version[TALVEX_VERSION_TEXT_SIZE], comment[TALVEX_COMMENT_TEXT_SIZE];
  const char input[] = "win-scratch/no-such-file.xml";
  const char output[] = "win-scratch/no-such-file.out";
  uint32_t convert_args[5] = {Arg(input), Arg(output), 0, Arg(error), sizeof error};
  uint32_t version_args[2] = {Arg(version), Arg(comment)};
  struct {
    const char* name;
    uint32_t* args;
    uint32_t count;
    uint32_t result;
  } calls[] = {{"Talvex2Q7ConvertFile", convert_args, 5, 1},
               {"_Talvex2Q7ConvertFile@20", convert_args, 5, 1},
               {"Talvex2VornConvertFile", convert_args, 5, 1},
               {"_Talvex2VornConvertFile@20", convert_args, 5, 1},
               {"TalvexGetVersion", version_args, 2, 0},  // this host has no version data
               {"_TalvexGetVersion@8", version_args, 2, 0}};
  for (const auto& call : calls) {
    const void* function = Export(call.name);
    ASSERT_NE(function, nullptr) << call.name;
    StdcallCheck check;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallStdcall(function, call.args, call.count, &check), call.result) << call.name;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(check.stack_delta, 0) << call.name;
    EXPECT_TRUE(check.registers_kept) << call.name;
  }
}
#endif  // TALVEX_HOST_X86

TEST_F(DllHost, EveryCaseMatchesTheLinuxBuild) {
  int compared = 0;
  for (const CorpusCase& c : cases_) {
    for (const Route& route : kRoutes) {
      Observed expected;
      ASSERT_TRUE(ReadObserved("linux", c.name, route.extension, &expected))
          << "no Linux record of " << c.name << "." << route.extension;
      Observed actual = RunCase(c, route.extension, Probed(route.name));
      if (route.name[0] != '_') WriteObserved(kRecords, c.name, route.extension, actual);
      EXPECT_TRUE(actual == expected) << c.name << " (" << c.input << ") through " << route.name
                                      << ": " << DescribeDifference(expected, actual);
      ++compared;
    }
  }
  printf("compared %d conversions of %zu inputs with the Linux build\n", compared, cases_.size());
}

TEST_F(DllHost, NumbersAreReadAndPrintedAsOnLinux) {
  std::vector<std::string> texts = ReadLines("hostile-numbers.txt");
  ASSERT_FALSE(texts.empty());
  std::string expected;
  ASSERT_TRUE(ReadBytes("linux/numbers.txt", &expected));
  std::string actual = NumbersReport(texts);
  WriteBytes(std::string(kRecords) + "/numbers.txt", actual);
  if (actual == expected) return;
  // Show the first line that differs; the whole reports are in linux/ and
  // windows-<architecture>/ of the corpus folder.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  size_t previous_text = expected.rfind("text [", line_start);
  ADD_FAILURE() << "the numbers reports differ under "
                << expected.substr(previous_text == std::string::npos ? 0 : previous_text, 40)
                << "\n  Linux:   "
                << expected.substr(line_start, expected.find('\n', at) - line_start)
                << "\n  Windows: " << actual.substr(line_start, actual.find('\n', at) - line_start);
}

// Every failure row of a conversion, with Windows paths too: the result, the
// whole error buffer, the console line and what is left on disk.
TEST_F(DllHost, FailuresAreReportedAndLeaveNoOutput) {
  std::string job;
  ASSERT_TRUE(ReadBytes(example_->input, &job));
  ASSERT_TRUE(WriteBytes("win-scratch/job.xml", job));
  WriteBytes("win-scratch/not-xml.xml", "Survey notes, day 1\n");
  WriteBytes("win-scratch/empty.xml", "");
  WriteBytes("win-scratch/bom.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<JOBFile/>\n");
  WriteBytes("win-scratch/bad.xml",
             "<?xml version=\"1.0\"?>\n<JOBFile>\n<FieldBook>\n</JOBFile>\n");
  WriteBytes("win-scratch/no-jobfile.xml", "<?xml version=\"1.0\"?>\n<Survey/>\n");
  char absolute_job[MAX_PATH];
  ASSERT_GT(GetFullPathNameA("win-scratch\\job.xml", MAX_PATH, absolute_job, nullptr), 0u);

  struct Row {
    std::string input, output, message;
    bool message_is_prefix;
  } rows[] = {
      {"win-scratch/missing.xml", "win-scratch/out.{ext}",
       "XML parsing error: cannot open the file win-scratch/missing.xml", false},
      {"win-scratch\\missing.xml", "win-scratch\\out.{ext}",
       "XML parsing error: cannot open the file win-scratch\\missing.xml", false},
      {"win-scratch/folder", "win-scratch/out.{ext}",
       "XML parsing error: cannot open the file win-scratch/folder", false},
      {"win-scratch/not-xml.xml", "win-scratch/out.{ext}",
       "XML parsing error: win-scratch/not-xml.xml is not an XML file", false},
      {"win-scratch/empty.xml", "win-scratch/out.{ext}",
       "XML parsing error: win-scratch/empty.xml is not an XML file", false},
      {"win-scratch/bom.xml", "win-scratch/out.{ext}",
       "XML parsing error: win-scratch/bom.xml is not an XML file", false},
      {"win-scratch/bad.xml", "win-scratch/out.{ext}", "XML parsing error: bad XML; ", true},
      {"win-scratch/no-jobfile.xml", "win-scratch/out.{ext}",
       "XML file does not contain a JOBFile node! Not a valid Talvex file.", false},
      {"win-scratch/job.xml", "win-scratch/no-folder/out.{ext}",
       "cannot write the file win-scratch/no-folder/out.{ext}", false},
      {"win-scratch/job.xml", "win-scratch/folder", "cannot write the file win-scratch/folder",
       false},
  };
  // The output naming the input, however it is spelled: nothing changes.
  const std::string same_file[] = {"win-scratch/job.xml", "win-scratch\\job.xml",
                                   "WIN-SCRATCH/JOB.XML", absolute_job};

  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    for (const Row& row : rows) {
      std::string output = WithExtension(row.output, route.extension);
      std::string message = WithExtension(row.message, route.extension);
      Observed seen = Observe(Probed(route.name), row.input, output, true);
      EXPECT_EQ(seen.result, 1) << row.input;
      std::string text = ErrorText(seen);
      if (row.message_is_prefix) {
        EXPECT_EQ(text.rfind(message, 0), 0u) << text;
      } else {
        EXPECT_EQ(text, message);
      }
      EXPECT_EQ(seen.error.find_first_not_of('\0', text.size()), std::string::npos)
          << "the buffer is not NUL-filled behind " << text;
      EXPECT_EQ(seen.console, "\nPluvex: " + text + "\n\n");
      EXPECT_FALSE(seen.output_exists) << output << " was left behind";
      if (seen.output_exists) remove(output.c_str());
    }
    EXPECT_TRUE(IsDirectory("win-scratch/folder"));

    for (const std::string& output : same_file) {
      Observed seen = Observe(Probed(route.name), "win-scratch/job.xml", output, false);
      EXPECT_EQ(seen.result, 1) << output;
      EXPECT_EQ(ErrorText(seen), "cannot write the file " + output + ": it is the input file");
      std::string input_now;
      EXPECT_TRUE(ReadBytes("win-scratch/job.xml", &input_now));
      EXPECT_EQ(input_now, job) << "the input was changed";
    }
  }
}

// Paths as Windows programs write them: backslashes, absolute with a drive.
TEST_F(DllHost, WindowsPathsConvert) {
  std::string job;
  ASSERT_TRUE(ReadBytes(example_->input, &job));
  ASSERT_TRUE(WriteBytes("win-scratch/job.xml", job));
  char absolute_job[MAX_PATH], absolute_output[MAX_PATH];
  ASSERT_GT(GetFullPathNameA("win-scratch\\job.xml", MAX_PATH, absolute_job, nullptr), 0u);
  ASSERT_GT(GetFullPathNameA("win-scratch\\job-out", MAX_PATH, absolute_output, nullptr), 0u);
  ASSERT_EQ(absolute_job[1], ':') << absolute_job;

  for (const Route& route : kRoutes) {
    std::string expected = ExampleOutput(route.extension);
    const std::string outputs[][2] = {
        {"win-scratch\\job.xml", std::string("win-scratch\\job-out.") + route.extension},
        {absolute_job, std::string(absolute_output) + "." + route.extension}};
    for (const auto& paths : outputs) {
      Observed seen = Observe(Probed(route.name), paths[0], paths[1], true);
      EXPECT_EQ(seen.result, 0) << route.name << " " << paths[0] << ": " << ErrorText(seen);
      EXPECT_TRUE(seen.output == expected) << route.name << " " << paths[1];
      EXPECT_EQ(seen.error, std::string(kErrorBufferSize, '#')) << "a success wrote the buffer";
      EXPECT_EQ(seen.console, "");
      remove(paths[1].c_str());
    }
  }
}

TEST_F(DllHost, ErrorBufferKeepsItsSize) {
  const std::string message = "XML parsing error: cannot open the file win-scratch/none.xml";
  const int length = static_cast<int>(message.size());
  const int sizes[] = {-5, 0, 1, 2, 10, length, length + 1, length + 20};
  for (const Route& route : kRoutes) {
    ConvertCall convert = Probed(route.name);
    for (int size : sizes) {
      std::string buffer(200, '#');
      testing::internal::CaptureStdout();
      int result = convert("win-scratch/none.xml", "win-scratch/none.out", 0, &buffer[0], size);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(result, 1);
      std::string expected(200, '#');
      if (size > 0) {
        int copied = size - 1 < length ? size - 1 : length;
        expected.replace(0, static_cast<size_t>(size), static_cast<size_t>(size), '\0');
        expected.replace(0, static_cast<size_t>(copied), message, 0, static_cast<size_t>(copied));
      }
      EXPECT_EQ(buffer, expected) << route.name << " with size " << size;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(convert("win-scratch/none.xml", "win-scratch/none.out", 0, nullptr, 50), 1);
    testing::internal::GetCapturedStdout();
  }
}

// What the watcher saw of the message box.
struct BoxSeen {
  bool found = false;
  std::string caption, text;
  bool ok_button = false, cancel_button = false, warning_icon = false;
  char buffer_while_shown = 0;
  const volatile char* buffer = nullptr;
};

BOOL CALLBACK InspectWindow(HWND window, LPARAM param) {
  BoxSeen* seen = reinterpret_cast<BoxSeen*>(param);
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if (strcmp(name, "#32770") != 0) return TRUE;  // not a dialog
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  seen->caption = text;
  GetDlgItemTextA(window, 0xFFFF, text, sizeof text);  // the message's static control
  seen->text = text;
  seen->ok_button = GetDlgItem(window, IDOK) != nullptr;
  seen->cancel_button = GetDlgItem(window, IDCANCEL) != nullptr;
  HICON warning = LoadIconA(nullptr, MAKEINTRESOURCEA(32515));  // IDI_WARNING
  for (int icon_control : {0x14, 0x440}) {                      // Windows' and Wine's icon control
    if (GetDlgItem(window, icon_control) != nullptr &&
        reinterpret_cast<HICON>(SendDlgItemMessageA(window, icon_control, STM_GETICON, 0, 0)) ==
            warning) {
      seen->warning_icon = true;
    }
  }
  seen->buffer_while_shown = seen->buffer[0];
  seen->found = true;
  PostMessageA(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// The real MessageBoxA: a watcher thread finds the box of the converting
// thread, reads it and presses OK. Under Wine this needs a graphics driver;
// the test prefix uses the null driver, which keeps windows without a
// display (tests/windows/setup_wine.cmake).
TEST_F(DllHost, MessageBoxShowsTheMessage) {
  const std::string message = "XML parsing error: cannot open the file win-scratch/none.xml";
  for (const Route& route : kRoutes) {
    std::string buffer(64, '#');
    BoxSeen seen;
    seen.buffer = buffer.data();
    std::atomic<bool> returned{false};
    DWORD converting_thread = GetCurrentThreadId();
    std::thread watcher([&] {
      for (int i = 0; i < 600 && !seen.found && !returned; ++i) {
        EnumThreadWindows(converting_thread, InspectWindow, reinterpret_cast<LPARAM>(&seen));
        if (!seen.found) Sleep(50);
      }
    });
    testing::internal::CaptureStdout();
    int result = Probed(route.name)("win-scratch/none.xml", "win-scratch/none.out", 1, &buffer[0],
                                    static_cast<int>(buffer.size()));
    std::string console = testing::internal::GetCapturedStdout();
    returned = true;
    watcher.join();

    SCOPED_TRACE(route.name);
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(seen.found) << "no message box appeared";
    EXPECT_EQ(seen.caption, kCaption);
    EXPECT_EQ(seen.text, message);
    EXPECT_TRUE(seen.ok_button);
    EXPECT_FALSE(seen.cancel_button);
    EXPECT_TRUE(seen.warning_icon);
    EXPECT_EQ(seen.buffer_while_shown, '#') << "the buffer was written before the box closed";
    EXPECT_EQ(std::string(buffer.c_str()), message);
    EXPECT_EQ(WithoutCarriageReturns(console), "\nPluvex: " + message + "\n\n");
  }
}

TEST_F(DllHost, TwoConversionsAtOnce) {
  ConvertFunction convert = ExportAs<ConvertFunction>("Talvex2Q7ConvertFile");
  ASSERT_NE(convert, nullptr);
  const std::string expected = ExampleOutput("q7");
  std::atomic<int> wrong{0};
  auto work = [&](int thread) {
    std::string output = "win-scratch/thread-" + std::to_string(thread) + ".q7";
    for (int i = 0; i < 20; ++i) {
      char error[256] = "";
      std::string bytes;
      if (convert(example_->input.c_str(), output.c_str(), 0, error, sizeof error) != 0 ||
          !ReadBytes(output, &bytes) || bytes != expected) {
        ++wrong;
      }
    }
    remove(output.c_str());
  };
  std::thread first(work, 1), second(work, 2);
  first.join();
  second.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(DllHost, VersionOfAHostWithoutVersionResource) {
  for (const char* name : kVersionNames) {
    GetVersionFunction get = ExportAs<GetVersionFunction>(name);
    ASSERT_NE(get, nullptr);
    std::string version(40, '#'), comment(300, '#');
    EXPECT_EQ(get(&version[0], &comment[0]), 0) << name;
    EXPECT_EQ(version, std::string(40, '#'));
    EXPECT_EQ(comment, std::string(300, '#'));
    EXPECT_EQ(get(nullptr, nullptr), 0) << name;
  }
}

// TALVEX2Q7CONV_CONSOLE as a host sets it, with SetEnvironmentVariableA or
// its C library's _putenv, read at each call: exactly "0" turns the console
// line off; the other channels report as before.
TEST_F(DllHost, ConsoleLineFollowsTheEnvironment) {
  const char kVariable[] = "TALVEX2Q7CONV_CONSOLE";
  const std::string message = "XML parsing error: cannot open the file win-scratch/none.xml";
  const std::string line = "\nPluvex: " + message + "\n\n";
  struct Row {
    const char* value;  // null: the variable removed
    bool line;
  } rows[] = {{"0", false}, {nullptr, true}, {"0", false}, {"1", true},
              {"", true},   {"00", true},    {" 0", true}, {"false", true}};
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    for (const Row& row : rows) {
      SetEnvironmentVariableA(kVariable, row.value);
      Observed seen =
          Observe(Probed(route.name), "win-scratch/none.xml", "win-scratch/none.out", false);
      EXPECT_EQ(seen.result, 1);
      EXPECT_EQ(ErrorText(seen), message);
      EXPECT_EQ(seen.console, row.line ? line : "")
          << "TALVEX2Q7CONV_CONSOLE=" << (row.value == nullptr ? "(unset)" : row.value);
    }
    ASSERT_EQ(_putenv("TALVEX2Q7CONV_CONSOLE=0"), 0);
    EXPECT_EQ(
        Observe(Probed(route.name), "win-scratch/none.xml", "win-scratch/none.out", false).console,
        "")
        << "set with _putenv";
    ASSERT_EQ(_putenv("TALVEX2Q7CONV_CONSOLE="), 0);  // removes it
    EXPECT_EQ(
        Observe(Probed(route.name), "win-scratch/none.xml", "win-scratch/none.out", false).console,
        line)
        << "removed with _putenv";
  }
  SetEnvironmentVariableA(kVariable, nullptr);
}

// "Grünfläche" in code page 1252: ü and ä are the single bytes FC and E4.
const char kGruenflaeche[] =
    "Gr\xFC"
    "nfl\xE4"
    "che";
const wchar_t kGruenflaecheWide[] = L"Gr\u00FCnfl\u00E4che";

std::wstring Wide(const std::string& ascii_folder, const wchar_t* name, const char* extension) {
  std::wstring path(ascii_folder.begin(), ascii_folder.end());
  path += name;
  path += L'.';
  for (const char* p = extension; *p != '\0'; ++p) path += static_cast<wchar_t>(*p);
  return path;
}

// Paths are bytes of the process's ANSI code page. The test prefix runs with
// code page 1252 (scripts/test-windows.sh sets the locale Wine takes it
// from), so a name with umlauts is spelled in single bytes and names the
// file that the wide API knows by its Unicode name.
TEST_F(DllHost, AnsiCodePagePathsConvert) {
  ASSERT_EQ(GetACP(), 1252u) << "the test expects ANSI code page 1252 (Wine takes it from LC_ALL)";
  std::string job;
  ASSERT_TRUE(ReadBytes(example_->input, &job));
  const std::string folder = "win-scratch\\";
  const std::string input = folder + kGruenflaeche + ".xml";
  ASSERT_TRUE(WriteBytes(input, job));
  ASSERT_NE(GetFileAttributesW(Wide(folder, kGruenflaecheWide, "xml").c_str()),
            INVALID_FILE_ATTRIBUTES)
      << "the ANSI bytes did not name " << input;

  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const std::string output = folder + kGruenflaeche + "." + route.extension;
    Observed seen = Observe(Probed(route.name), input, output, true);
    EXPECT_EQ(seen.result, 0) << ErrorText(seen);
    EXPECT_TRUE(seen.output == ExampleOutput(route.extension));
    EXPECT_NE(GetFileAttributesW(Wide(folder, kGruenflaecheWide, route.extension).c_str()),
              INVALID_FILE_ATTRIBUTES);
    remove(output.c_str());

    // A message names the path with the caller's bytes.
    const std::string missing = folder + kGruenflaeche + "-fehlt.xml";
    seen = Observe(Probed(route.name), missing, output, false);
    EXPECT_EQ(seen.result, 1);
    EXPECT_EQ(ErrorText(seen), "XML parsing error: cannot open the file " + missing);
  }
  remove(input.c_str());
}

// A character outside the ANSI code page has no ANSI spelling: what a host
// gets from WideCharToMultiByte has '?' in its place, which names no file,
// so the run fails with the path in its message and writes nothing under
// another name. The file's short 8.3 name is plain ASCII and converts.
TEST_F(DllHost, NamesOutsideTheAnsiCodePage) {
  const wchar_t kPlateau[] = L"\u041F\u043B\u0430\u0442\u043E";  // Cyrillic, not in 1252
  std::string job;
  ASSERT_TRUE(ReadBytes(example_->input, &job));
  const std::wstring wide_input = Wide("win-scratch\\", kPlateau, "xml");
  HANDLE file = CreateFileW(wide_input.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, job.data(), static_cast<DWORD>(job.size()), &written, nullptr));
  CloseHandle(file);

  auto ansi = [](const std::wstring& wide, bool* lossy) {
    char bytes[MAX_PATH] = "";
    BOOL used_default = FALSE;
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, bytes, MAX_PATH, nullptr, &used_default);
    *lossy = used_default != FALSE;
    return std::string(bytes);
  };
  bool lossy = false;
  const std::string lost_input = ansi(wide_input, &lossy);
  ASSERT_TRUE(lossy);
  EXPECT_EQ(lost_input, "win-scratch\\?????.xml");
  wchar_t short_wide[MAX_PATH];
  ASSERT_GT(GetShortPathNameW(wide_input.c_str(), short_wide, MAX_PATH), 0u);
  const std::string short_input = ansi(short_wide, &lossy);
  ASSERT_FALSE(lossy) << short_input;

  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const std::string output = std::string("win-scratch\\plateau.") + route.extension;
    Observed seen = Observe(Probed(route.name), lost_input, output, true);
    EXPECT_EQ(seen.result, 1);
    EXPECT_EQ(ErrorText(seen), "XML parsing error: cannot open the file " + lost_input);
    EXPECT_FALSE(seen.output_exists);

    seen = Observe(Probed(route.name), short_input, output, true);
    EXPECT_EQ(seen.result, 0) << short_input << ": " << ErrorText(seen);
    EXPECT_TRUE(seen.output == ExampleOutput(route.extension));
    remove(output.c_str());

    // An output name lost the same way is an error, not a file of another name.
    const std::string lost_output = ansi(Wide("win-scratch\\", kPlateau, route.extension), &lossy);
    seen = Observe(Probed(route.name), short_input, lost_output, false);
    EXPECT_EQ(seen.result, 1);
    EXPECT_EQ(ErrorText(seen).rfind("cannot write the file " + lost_output, 0), 0u)
        << ErrorText(seen);
    EXPECT_EQ(GetFileAttributesW(Wide("win-scratch\\", kPlateau, route.extension).c_str()),
              INVALID_FILE_ATTRIBUTES);
  }
  DeleteFileW(wide_input.c_str());
}

}  // namespace
