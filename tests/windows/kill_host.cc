// A host program killed with TerminateProcess while Talvex2Q7Conv.dll
// writes a large output leaves nothing behind: afterwards the output's
// folder holds nothing or the complete output, never the temporary file
// (it is pending deletion until it is renamed into place).
//
// The program is its own child: "talvex_kill_host --convert IN OUT" loads
// the DLL and converts; without arguments it runs the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/jobtext.h"

namespace {

using Convert = int(__stdcall*)(const char*, const char*, int, char*, int);

int ConvertInThisProcess(const char* input, const char* output) {
  HMODULE library = LoadLibraryA("Talvex2Q7Conv.dll");
  if (library == nullptr) return 10;
  auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(library, "Talvex2Q7ConvertFile")));
  if (convert == nullptr) return 11;
  return convert(input, output, 0, nullptr, 0);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0) {
      names.push_back(found.cFileName);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Starts this program as a child that converts `input` into `output`.
HANDLE StartChild(const std::string& input, const std::string& output) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command =
      "\"" + std::string(self) + "\" --convert \"" + input + "\" \"" + output + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Under a busy Wine server a start can fail now and then: try again.
  for (int attempt = 0;; ++attempt) {
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
      break;
    }
    if (attempt == 4) return nullptr;
    Sleep(200);
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// True once the child writes (a file other than the output is in
// `folder`); false when it ended first.
bool WaitUntilWriting(HANDLE child, const std::string& folder, const std::string& output_name) {
  for (;;) {
    if (WaitForSingleObject(child, 0) == WAIT_OBJECT_0) return false;
    for (const std::string& name : Names(folder)) {
      if (name != output_name) return true;
    }
    Sleep(1);
  }
}

TEST(KilledHostTest, LeavesNothingButTheOutput) {
  const std::string input_folder = "kill-input";
  const std::string folder = "kill-output";
  CreateDirectoryA(input_folder.c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const std::string& name : Names(folder)) DeleteFileA((folder + "\\" + name).c_str());
  const std::string input = input_folder + "\\big.xml";
  const std::string output = folder + "\\job.q7";
  // A whole run: the output to expect and how long its writing takes. The
  // kills must land while the output is written, so the job grows until
  // that takes a while on this machine.
  long long write_ms = 0;
  for (int stations = 400; stations <= 6400 && write_ms < 150; stations *= 2) {
    {
      std::ofstream out(input, std::ios::binary);
      out << GenerateJob(stations, 100);
    }
    DeleteFileA(output.c_str());
    HANDLE child = StartChild(input, output);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(WaitUntilWriting(child, folder, "job.q7"));
    auto writing = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitForSingleObject(child, 120000), WAIT_OBJECT_0);
    write_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - writing)
                   .count();
    DWORD code = 99;
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    ASSERT_EQ(code, 0u);
  }
  const std::string expected = ReadWhole(output);
  ASSERT_GT(expected.size(), 5u << 20);
  ASSERT_EQ(Names(folder), std::vector<std::string>{"job.q7"});

  const int kPoints = 8;
  int killed_while_writing = 0;
  int left_nothing = 0;
  for (int point = 0; point < kPoints; ++point) {
    std::ofstream(output, std::ios::binary) << "an earlier output";
    HANDLE child = StartChild(input, output);
    ASSERT_NE(child, nullptr);
    if (WaitUntilWriting(child, folder, "job.q7")) {
      // Not in the first moments: between creating the file and marking it
      // (two requests to the system) a kill still leaves it, empty.
      Sleep(static_cast<DWORD>(20 + write_ms * point / (kPoints - 2)));
      if (TerminateProcess(child, 9)) ++killed_while_writing;
    }
    ASSERT_EQ(WaitForSingleObject(child, 120000), WAIT_OBJECT_0);
    CloseHandle(child);
    std::vector<std::string> left = Names(folder);
    EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"job.q7"})
        << "point " << point << ": " << left.size() << " names, the first " << left[0];
    if (!left.empty()) {
      EXPECT_TRUE(ReadWhole(output) == expected) << "point " << point;
    }
    if (left.empty()) ++left_nothing;
    for (const std::string& name : left) DeleteFileA((folder + "\\" + name).c_str());
  }
  EXPECT_GT(killed_while_writing, 0);
  EXPECT_GT(left_nothing, 0) << "no run was killed before its output was in place";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--convert") == 0) return ConvertInThisProcess(argv[2], argv[3]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
