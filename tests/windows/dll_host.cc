// The Windows test host: loads Talvex2Q7Conv.dll with LoadLibraryA as a
// host program does, resolves its six export names and calls them through
// the standard calling convention, checking the stack pointer and the
// callee-saved registers around every call. It runs in the corpus folder
// made by scripts/test-windows.sh and compares every conversion with the
// Linux build's record of the same input.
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
#include "stdcall_probe.h"
#include "talvex2q7conv.h"

namespace {

const char kCaption[] = "Talvex to Q7 conversion error";

HMODULE Library() {
  static HMODULE library = LoadLibraryA("Talvex2Q7Conv.dll");
  return library;
}

const void* Export(const char* name) {
  HMODULE library = Library();
  if (library == nullptr) return nullptr;
  return reinterpret_cast<const void*>(GetProcAddress(library, name));
}

uint32_t Arg(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// A conversion export called through the probe: a broken calling convention
// fails the running test.
ConvertCall Probed(const char* name) {
  const void* function = Export(name);
  std::string label = name;
  return [function, label](const char* input, const char* output, int box, char* error, int size) {
    if (function == nullptr) {
      ADD_FAILURE() << label << " is not exported";
      return -1;
    }
    uint32_t args[5] = {Arg(input), Arg(output), static_cast<uint32_t>(box), Arg(error),
                        static_cast<uint32_t>(size)};
    StdcallCheck check;
    uint32_t result = CallStdcall(function, args, 5, &check);
    EXPECT_EQ(check.stack_delta, 0) << label << " left the stack pointer moved";
    EXPECT_TRUE(check.registers_kept) << label << " did not keep EBX, ESI and EDI";
    return static_cast<int>(result);
  };
}

// Each conversion export under each of its names.
struct Route {
  const char* name;
  const char* extension;
};
const Route kRoutes[] = {{"Talvex2Q7ConvertFile", "q7"},
                         {"_Talvex2Q7ConvertFile@20", "q7"},
                         {"Talvex2VornConvertFile", "vorn"},
                         {"_Talvex2VornConvertFile@20", "vorn"}};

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
    CreateDirectoryA("windows", nullptr);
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

TEST_F(DllHost, SixExportsInPairsAtOneAddress) {
  char host[MAX_PATH], library[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, host, MAX_PATH), 0u);
  ASSERT_GT(GetModuleFileNameA(Library(), library, MAX_PATH), 0u);
  std::string host_folder(host, strrchr(host, '\\') + 1);
  EXPECT_EQ(std::string(library), host_folder + "Talvex2Q7Conv.dll") << "loaded another copy";

  const char* const pairs[][2] = {{"Talvex2Q7ConvertFile", "_Talvex2Q7ConvertFile@20"},
                                  {"Talvex2VornConvertFile", "_Talvex2VornConvertFile@20"},
                                  {"TalvexGetVersion", "_TalvexGetVersion@8"}};
  for (const auto& pair : pairs) {
    EXPECT_NE(Export(pair[0]), nullptr) << pair[0];
    EXPECT_NE(Export(pair[1]), nullptr) << pair[1];
    EXPECT_EQ(Export(pair[0]), Export(pair[1])) << pair[0] << " and " << pair[1];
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

TEST_F(DllHost, EveryCaseMatchesTheLinuxBuild) {
  int compared = 0;
  for (const CorpusCase& c : cases_) {
    for (const Route& route : kRoutes) {
      Observed expected;
      ASSERT_TRUE(ReadObserved("linux", c.name, route.extension, &expected))
          << "no Linux record of " << c.name << "." << route.extension;
      Observed actual = RunCase(c, route.extension, Probed(route.name));
      if (route.name[0] != '_') WriteObserved("windows", c.name, route.extension, actual);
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
  WriteBytes("windows/numbers.txt", actual);
  if (actual == expected) return;
  // Show the first line that differs; the whole reports are in linux/ and
  // windows/ of the corpus folder.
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
  using Convert = int(__stdcall*)(const char*, const char*, int, char*, int);
  Convert convert = reinterpret_cast<Convert>(const_cast<void*>(Export("Talvex2Q7ConvertFile")));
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
  using GetVersion = int(__stdcall*)(char*, char*);
  for (const char* name : {"TalvexGetVersion", "_TalvexGetVersion@8"}) {
    GetVersion get = reinterpret_cast<GetVersion>(const_cast<void*>(Export(name)));
    ASSERT_NE(get, nullptr);
    std::string version(40, '#'), comment(300, '#');
    EXPECT_EQ(get(&version[0], &comment[0]), 0) << name;
    EXPECT_EQ(version, std::string(40, '#'));
    EXPECT_EQ(comment, std::string(300, '#'));
    EXPECT_EQ(get(nullptr, nullptr), 0) << name;
  }
}

}  // namespace
