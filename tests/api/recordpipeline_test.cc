#include "api/recordpipeline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The converter is held back record by record, so that the parser runs
// out of free batches and turns to its idle work: three rounds that report
// work, then one during which the converter hands a batch back and that
// reports none. The parser must see that batch (it is not woken for it
// again) and go on; every record is converted, in order.
TEST(RecordPipelineThreadTest, IdleWorkWhileTheConverterIsBehind) {
  constexpr int kRecords = 12;
  std::vector<std::unique_ptr<CXmlNode>> records;
  for (int i = 0; i < kRecords; ++i) records.emplace_back(new CXmlNode("Record"));

  std::mutex mutex;
  std::condition_variable changed;
  int allowed = 0;  // records the converter may convert
  int started = 0;  // records it has begun
  std::vector<CXmlNode*> converted;
  auto convert = [&](CXmlNode* record) {
    std::unique_lock<std::mutex> lock(mutex);
    ++started;
    changed.notify_all();
    changed.wait(lock, [&] { return started <= allowed; });
    converted.push_back(record);
  };
  int idleCalls = 0;
  auto idle = [&]() -> bool {
    if (++idleCalls <= 3) return true;
    if (idleCalls > 4) return false;
    // The first record is let through; once the second has begun, its
    // batch has been handed back.
    std::unique_lock<std::mutex> lock(mutex);
    allowed = 1;
    changed.notify_all();
    changed.wait(lock, [&] { return started >= 2; });
    return false;
  };
  RecordPipeline pipeline(nullptr, convert, 0, nullptr, idle);
  for (int i = 0; i < kRecords; ++i) {
    pipeline.ArenaForRecord();
    pipeline.Add(records[static_cast<size_t>(i)].get());
    if (i == 4) {
      // Past the point where the parser waited: let the rest through.
      std::lock_guard<std::mutex> lock(mutex);
      allowed = kRecords;
      changed.notify_all();
    }
  }
  pipeline.Finish();
  EXPECT_EQ(pipeline.ConvertFailure(), nullptr);
  EXPECT_GE(idleCalls, 4);
  ASSERT_EQ(converted.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(converted[i], records[i].get());
}

}  // namespace
