// Where outputs go, and the command lines refused before anything is
// converted. The file system is a table: path -> identity.
#include "tools/outputplan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "tools/filelist.h"

namespace {

// Maps paths to the facts a stat call would give. All files are on device 1, so paths that share
// an inode name the same file or folder.
struct FakeFiles {
  std::map<std::string, FileFacts> files;

  void Add(const std::string& path, uint64_t inode, bool directory = false) {
    FileFacts facts;
    facts.is_directory = directory;
    facts.is_regular = !directory;
    facts.device = 1;
    facts.inode = inode;
    files[path] = facts;
  }
  StatFunction Stat() const {
    // The returned function keeps a pointer to this table, so the table must outlive it. A path
    // not in the table answers with ENOENT.
    return [this](const std::string& path) {
      auto found = files.find(path);
      if (found != files.end()) return found->second;
      FileFacts missing;
      missing.error = ENOENT;
      return missing;
    };
  }
};

// Facts for standard input that match no file, so no output is refused for being the file on
// standard input.
FileFacts NoStandardInput() {
  FileFacts facts;
  facts.error = ENOENT;
  return facts;
}

TEST(OutputPlanTest, OutputNames) {
  struct Case {
    const char* input;
    Format format;
    const char* folder;
    const char* output;
  };
  // Only the last extension of the file name is replaced, whatever its case. A name with no
  // extension, or with only a leading dot, gets the extension added. A folder replaces the input's
  // folder, with or without a trailing slash.
  const Case cases[] = {
      {"job.xml", Format::kQ7, "", "job.q7"},
      {"a/b.c/job.XML", Format::kVorn, "", "a/b.c/job.vorn"},
      {"a/b.c/job", Format::kQ7, "", "a/b.c/job.q7"},
      {"a/.hidden", Format::kQ7, "", "a/.hidden.q7"},
      {"jobs/second.job.xml", Format::kVorn, "out", "out/second.job.vorn"},
      {"jobs/job.xml", Format::kQ7, "out/", "out/job.q7"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputPathFor(c.input, c.format, c.folder), c.output);
}

TEST(OutputPlanTest, JobsForEachWayOfNamingOutputs) {
  FakeFiles fs;
  fs.Add("a.xml", 1);
  fs.Add("b/a.xml", 2);
  fs.Add(".", 10, true);
  fs.Add("b", 11, true);
  Arguments arguments;
  std::vector<Job> jobs;
  EXPECT_TRUE(
      PlanOutputs(arguments, {"a.xml", "b/a.xml"}, fs.Stat(), NoStandardInput(), &jobs).empty());
  ASSERT_EQ(jobs.size(), 2u);
  // Without -o or -d, each output is written beside its input.
  EXPECT_EQ(jobs[1].output, "b/a.q7");

  arguments.has_output = true;
  arguments.output = "-";
  // Each call refills jobs; otherwise jobs[0] would still name a.q7.
  EXPECT_TRUE(PlanOutputs(arguments, {"a.xml"}, fs.Stat(), NoStandardInput(), &jobs).empty());
  EXPECT_EQ(jobs[0].output, "-");

  Arguments filter;
  // A default Arguments with "-" as its input writes to standard output.
  EXPECT_TRUE(PlanOutputs(filter, {"-"}, fs.Stat(), NoStandardInput(), &jobs).empty());
  EXPECT_EQ(jobs[0].input, "-");
  EXPECT_EQ(jobs[0].output, "-");  // standard input goes to standard output
}

TEST(OutputPlanTest, RefusalsThatKeepInputsAndOutputsSafe) {
  FakeFiles fs;
  fs.Add("monday.xml", 1);
  fs.Add("tuesday.xml", 2);
  fs.Add("a/job.xml", 3);
  fs.Add("b/job.xml", 4);
  fs.Add("job.q7", 5);
  fs.Add("./monday.xml", 1);
  fs.Add("link.q7", 1);  // a hard link to monday.xml
  fs.Add("out", 20, true);
  fs.Add("a", 21, true);
  fs.Add("b", 22, true);
  fs.Add(".", 23, true);
  // Inodes decide identity: ./monday.xml and link.q7 share inode 1 with monday.xml, and same
  // shares 23 with the current folder.
  fs.Add("same", 23, true);  // another name of the current folder

  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    const char* output;      // -o, or nullptr
    const char* output_dir;  // -d, or nullptr
    std::vector<std::string> refusals;
  };
  // Refusals come back as a list in a fixed order, and one plan can give several, as the job and
  // job.q7 case does. The folder new is not in the table, yet its clash is still found from the
  // names alone.
  const Case cases[] = {
      {"-o with several inputs",
       {"monday.xml", "tuesday.xml"},
       "x.q7",
       nullptr,
       {"-o names the output of a single input, but 2 inputs were given (use -d FOLDER)"}},
      {"-o names the input by another path",
       {"monday.xml"},
       "./monday.xml",
       nullptr,
       {"refusing to write ./monday.xml: it is the input itself"}},
      {"-o names the input through a link",
       {"monday.xml"},
       "link.q7",
       nullptr,
       {"refusing to write link.q7: it is the input itself"}},
      {"the output of one input is another input",
       {"job", "job.q7"},
       nullptr,
       nullptr,
       {"refusing to write job.q7, the output of job: it is the input job.q7",
        "refusing to write job.q7: it is the input itself"}},
      {"an input already in the output format",
       {"job.q7"},
       nullptr,
       nullptr,
       {"refusing to write job.q7: it is the input itself"}},
      {"two inputs into one folder",
       {"a/job.xml", "b/job.xml"},
       nullptr,
       "out",
       {"a/job.xml and b/job.xml would both be written to out/job.q7"}},
      {"one folder by two names",
       {"monday.xml", "same/monday.xml"},
       nullptr,
       nullptr,
       {"monday.xml and same/monday.xml would both be written to same/monday.q7"}},
      {"a folder not made yet",
       {"a/job.xml", "b/job.xml"},
       nullptr,
       "new",
       {"a/job.xml and b/job.xml would both be written to new/job.q7"}},
      {"-o names a folder",
       {"monday.xml"},
       "out",
       nullptr,
       {"-o out: is a folder (use -d to write the outputs into it)"}},
      {"standard input among others",
       {"-", "monday.xml"},
       nullptr,
       nullptr,
       {"standard input ('-') must be the only input"}},
      {"standard input into a folder",
       {"-"},
       nullptr,
       "out",
       {"standard input has no name for its output in a folder (use -o FILE)"}},
      {"no input in the lists", {}, nullptr, nullptr, {"no input file given"}},
  };
  for (const Case& c : cases) {
    Arguments arguments;
    if (c.output != nullptr) {
      arguments.has_output = true;
      arguments.output = c.output;
    }
    if (c.output_dir != nullptr) {
      arguments.has_output_dir = true;
      arguments.output_dir = c.output_dir;
    }
    std::vector<Job> jobs;
    // The whole list of refusals is compared, so both their order and their exact text matter.
    EXPECT_EQ(PlanOutputs(arguments, c.inputs, fs.Stat(), NoStandardInput(), &jobs), c.refusals)
        << c.what;
  }
}

// Standard input is given the facts of job.xml, device 1 and inode 7, so writing job.xml through
// -o would overwrite the file being read.
TEST(OutputPlanTest, StandardInputRedirectedFromTheOutputIsRefused) {
  FakeFiles fs;
  fs.Add("job.xml", 7);
  FileFacts standard_input = fs.files["job.xml"];
  Arguments arguments;
  arguments.has_output = true;
  arguments.output = "job.xml";
  std::vector<Job> jobs;
  EXPECT_EQ(
      PlanOutputs(arguments, {"-"}, fs.Stat(), standard_input, &jobs),
      std::vector<std::string>{"refusing to write job.xml: it is the file on standard input"});
}

TEST(FileListTest, OnePathALine) {
  std::vector<std::string> paths{"first"};
  // SplitFileList appends to what the vector already holds. It splits at LF, drops a CR before the
  // LF and skips empty lines, keeping a last line without LF and any spaces inside names.
  SplitFileList("a.xml\nb c.xml\r\n\n./d.xml", &paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"first", "a.xml", "b c.xml", "./d.xml"}));
}

}  // namespace
