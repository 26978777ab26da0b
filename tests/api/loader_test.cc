#include "api/loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/failingstream.h"
#include "support/testfiles.h"

namespace {

TEST(LoaderTest, StartsWith) {
  EXPECT_TRUE(StartsWith(Str("<?xml version"), Str("<?xml")));
  EXPECT_TRUE(StartsWith(Str("<?xml"), Str("<?xml")));
  EXPECT_FALSE(StartsWith(Str("<?xm"), Str("<?xml")));
  EXPECT_FALSE(StartsWith(Str("<?XML"), Str("<?xml")));
  EXPECT_FALSE(StartsWith(Str(" <?xml"), Str("<?xml")));
}

TEST(LoaderTest, FailuresCarryTheLoaderPrefix) {
  ScratchDir dir;
  struct Case {
    std::string content;  // "" with `missing` for no file
    bool missing;
    std::string message;
  };
  std::string path = dir / "in.xml";
  Case cases[] = {
      {"", true, "XML parsing error: cannot open the file " + path},
      {"", false, "XML parsing error: " + path + " is not an XML file"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<JOBFile/>\n", false,
       "XML parsing error: " + path + " is not an XML file"},
      {"\n<?xml version=\"1.0\"?>\n", false, "XML parsing error: " + path + " is not an XML file"},
      {" <?xml?>", false, "XML parsing error: " + path + " is not an XML file"},
  };
  for (const Case& c : cases) {
    remove(path.c_str());
    if (!c.missing) WriteFile(path, c.content);
    try {
      delete LoadTalvexFile(Str(path.c_str()));
      ADD_FAILURE() << "no error for [" << c.content << "]";
    } catch (const Str& message) {
      EXPECT_EQ(std::string(message.GetChars()), c.message);
    }
  }

  try {
    delete LoadTalvexFile(Str(dir.path().c_str()));
    ADD_FAILURE() << "a directory was loaded";
  } catch (const Str& message) {
    EXPECT_EQ(std::string(message.GetChars()),
              "XML parsing error: cannot open the file " + dir.path());
  }
}

// A file that cannot be read to its end is reported as unreadable, whether
// the failure comes before the first line, while the parser is still
// reading, or after the root element has ended.
TEST(LoaderTest, ReadFailuresMidwayAreReported) {
  std::string records;
  while (records.size() < 1000000)
    records += "<PointRecord ID=\"1\"><Name>P</Name></PointRecord>\n";
  const std::string documents[] = {
      "",
      "<?xml version=\"1.0\"?>\n<JOBFile>\n" + records,
      "<?xml version=\"1.0\"?>\n<JOBFile>\n" + records + "</JOBFile>\n",
      "<?xml version=\"1.0\"?>\n<JOBFile>\n" + records + "</JOBFile>\n" + records,
  };
  for (const std::string& document : documents) {
    FILE* file = OpenFailingStream(document);
    ASSERT_NE(file, nullptr);
    try {
      delete LoadTalvexStream(file, Str("job.xml"));
      ADD_FAILURE() << "loaded a file that failed after " << document.size() << " bytes";
    } catch (const Str& message) {
      EXPECT_STREQ(message.GetChars(), "XML parsing error: cannot open the file job.xml");
    }
    fclose(file);
  }
}

TEST(LoaderTest, LoadsADocument) {
  ScratchDir dir;
  WriteFile(dir / "in.xml", "<?xml version=\"1.0\"?>\r\n<JOBFile jobName=\"A\">\r\n</JOBFile>\r\n");
  CXmlNode* root = LoadTalvexFile(Str((dir / "in.xml").c_str()));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->name == "JOBFile");
  delete root;
}

}  // namespace
