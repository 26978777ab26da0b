// RecordPipeline: converts the records of a streamed field book on a thread
// of its own while the caller's thread goes on parsing the file.
//
// The parser builds the records in batches: arenas of some hundred KB that
// hold many records each (XmlElementSink::ChildArena gives them out). A full
// batch goes through a short queue to the converting thread, which converts
// its records in document order and hands the arena back for the next
// batch. A few batches exist at most, so memory stays bounded however large
// the file: a parser that is ahead waits for the converter.
//
// The converting thread first runs a preparation step (the Q7 run's guess at
// the Reductions, read from the end of the file while the parse starts),
// then the records, and last, once the parser says that no more records
// come (Close), a closing step (the converter's end, and the output
// rendered into a file not yet in place) while the parser reads the rest
// of the file. The first exception of the preparation or the records is
// kept and ends the conversion of records, and the closing step does not
// run then; the closing step's own exception is kept apart. The parse goes
// on, so that the caller can report a later syntax error instead. Finish
// and Stop join the thread, and so does the destructor on every other
// path: no thread outlives the conversion.
#ifndef TALVEX_API_RECORDPIPELINE_H_
#define TALVEX_API_RECORDPIPELINE_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "xml/xml.h"
#include "xml/xmlarena.h"

class RecordPipeline {
 public:
  using Prepare = std::function<void()>;
  using Convert = std::function<void(CXmlNode* record)>;
  using Step = std::function<void()>;
  // Work for the parser's thread while it would wait for the converter:
  // does a short part and returns true, or returns false when there is
  // none. Must not throw.
  using Idle = std::function<bool()>;

  // Batches are handed over once they hold about this many bytes.
  static constexpr size_t kBatchBytes = size_t{256} << 10;

  // Starts the converting thread, which runs `prepare` (may be empty),
  // then `convert` for every record added, in order, and `close` (may be
  // empty) after Close. `batchBytes`: see kBatchBytes (0 hands over every
  // record on its own). `idle` (may be empty) runs on the parser's thread
  // instead of a wait for a free batch, as long as it finds work. Throws
  // std::system_error or std::bad_alloc when the thread cannot be had;
  // nothing has run then.
  RecordPipeline(Prepare prepare, Convert convert, size_t batchBytes = kBatchBytes,
                 Step close = nullptr, Idle idle = nullptr);
  RecordPipeline(const RecordPipeline&) = delete;
  RecordPipeline& operator=(const RecordPipeline&) = delete;
  // Stop, unless Finish or Stop has run.
  ~RecordPipeline();

  // The parser's side, all on one thread.
  // The arena the next record is to be made in (see
  // XmlElementSink::ChildArena). May wait for the converting thread to hand
  // one back; throws std::bad_alloc.
  XmlArena* ArenaForRecord();
  // A record made in the arena ArenaForRecord last gave has ended: it is
  // converted in its turn. Hands the batch over once it is full.
  void Add(CXmlNode* record);
  // Hands over the records added so far, without waiting for a full batch.
  void Flush();
  // No more records come: hands over those added so far, and has the
  // thread run the closing step once they are converted, unless a step
  // has failed. Returns at once; no record may be added after it.
  void Close();
  // Waits until the preparation step has run.
  void WaitPrepared();
  // Hands over the records added so far, waits until every one is converted
  // (or a step has failed) and joins the thread.
  void Finish();
  // Ends the thread as soon as it can, converting no more records, and
  // joins it. Does nothing after Finish or Stop.
  void Stop();

  // After Finish or Stop: the exception the preparation step threw, or
  // else the first one a conversion threw (null for none).
  std::exception_ptr PrepareFailure() const { return prepare_failure_; }
  std::exception_ptr ConvertFailure() const { return convert_failure_; }
  // After Finish or Stop: whether the closing step ran, and what it threw.
  bool Closed() const { return closed_; }
  std::exception_ptr CloseFailure() const { return close_failure_; }

 private:
  // At most this many batches exist: one being filled, one the converter
  // reads, the rest queued or free.
  static constexpr size_t kBatches = 4;

  struct Batch {
    XmlArena arena;
    std::vector<CXmlNode*> records;
  };

  void Run();
  void Join();

  Prepare prepare_;
  Convert convert_;
  Step close_;
  Idle idle_;
  size_t batch_bytes_;

  std::mutex mutex_;
  std::condition_variable parser_wakes_;     // a batch is free, or preparation done
  std::condition_variable converter_wakes_;  // a batch is queued, or the end
  std::vector<std::unique_ptr<Batch>> batches_;
  std::vector<Batch*> free_;
  std::vector<Batch*> queue_;  // a ring of kBatches entries
  size_t queue_head_ = 0;
  size_t queue_count_ = 0;
  bool prepared_ = false;
  bool closing_ = false;    // the closing step is to run after the queue
  bool finishing_ = false;  // no more batches will come
  bool stopping_ = false;   // convert no more
  std::atomic<bool> cancel_{false};

  // The parser's own.
  Batch* filling_ = nullptr;
  Batch* model_ = nullptr;  // holds the last record added (see ChildArena)

  // The converting thread's own until it is joined.
  std::exception_ptr prepare_failure_;
  std::exception_ptr convert_failure_;
  bool closed_ = false;
  std::exception_ptr close_failure_;

  std::thread thread_;  // last: started once everything else is made
};

#endif  // TALVEX_API_RECORDPIPELINE_H_
