#include "api/streamconvert.h"

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "api/loader.h"
#include "api/recordpipeline.h"
#include "api/reductionsguess.h"
#include "q7/q7converter.h"
#include "q7/q7reductionindex.h"
#include "text/outputfile.h"
#include "vorn/vornconverter.h"
#include "xml/xml.h"
#include "xml/xmlbuilder.h"
#include "xml/xmlsink.h"

namespace {

template <size_t N>
bool Is(const char* name, int32_t length, const char (&text)[N]) {
  return length == static_cast<int32_t>(N - 1) && memcmp(name, text, N - 1) == 0;
}

// Point records of Q7 runs read the given index; other converters have none.
void UseReductions(CQ7Converter& converter, const Q7ReductionIndex* index) {
  converter.UseReductions(index);
}
template <class Converter>
void UseReductions(Converter&, const Q7ReductionIndex*) {}

// The sink of one conversion pass (see streamconvert.h).
template <class Converter, class LineList>
class RecordSink : public XmlElementSink {
 public:
  // `reductions`: where the root's Reductions are indexed; null when the
  // converter does not read them.
  // `stream`: whether the field book may be converted as it is read.
  RecordSink(Converter& converter, LineList& list, Q7ReductionIndex* reductions, bool stream)
      : converter_(converter), list_(list), reductions_(reductions), stream_(stream) {}

  // Field-book records are to be converted on the pipeline's thread (see
  // RecordPipeline), which has been started and outlives the parse.
  void UsePipeline(RecordPipeline* pipeline) { pipeline_ = pipeline; }

  bool StreamChildren(int depth, const char* name, int32_t length, XmlTreeBuilder& tree) override {
    if (depth == 0) {
      // A root of another name fails at once; nothing of it is kept.
      if (!Is(name, length, "JOBFile")) {
        Guard([&] { converter_.Begin(tree.OpenRoot(), list_); });
        began_ = true;
      }
      return false;
    }
    // The field book has ended: its last records need not wait for a full
    // batch, and nothing after them changes the lines but the converter's
    // end, which the pipeline's thread runs next (see ConvertPass).
    if (section_ == kFieldBook && pipeline_ != nullptr) {
      if (failure_ == nullptr) {
        pipeline_->Close();
      } else {
        pipeline_->Flush();
      }
    }
    section_ = kOther;
    if (Is(name, length, "Environment") && !environment_) {
      environment_ = true;
      return false;
    }
    if (Is(name, length, "FieldBook") && !fieldBook_) {
      fieldBook_ = true;
      // The units are not known before the Environment: keep it whole.
      if (!environment_ || !stream_ || began_) return began_;
      root_ = tree.OpenRoot();
      began_ = true;
      streamed_ = true;
      section_ = kFieldBook;
      // Begin reads the sections before the field book, which the parser
      // changes as it goes on: it runs here, before any record is handed
      // over. Records read nothing of the root but its Reductions, which a
      // streamed Q7 pass is always given.
      Guard([&] { converter_.Begin(root_, list_); });
      if (reductionsSeen_) {
        // The Reductions came first and are whole: no guess is needed.
        Guard([&] {
          Found()->Finish();
          UseReductions(converter_, reductions_);
        });
        reductionsFirst_ = true;
      }
      return true;
    }
    if (reductions_ != nullptr && Is(name, length, "Reductions") && !reductionsSeen_) {
      reductionsSeen_ = true;
      section_ = kReductions;
      return true;
    }
    // Read by no conversion.
    return true;
  }

  void Child(CXmlNode* child) override {
    if (section_ == kFieldBook) {
      if (pipeline_ != nullptr) {
        Guard([&] { pipeline_->Add(child); });
      } else {
        Guard([&] { Convert(child); });
      }
    } else if (section_ == kReductions) {
      Guard([&] { Found()->Add(child); });
    }
  }

  // Field-book records go to the pipeline's batches, unless a step here has
  // failed: then none are converted any more, and they are released as
  // they end.
  XmlArena* ChildArena() override {
    if (section_ != kFieldBook || pipeline_ == nullptr || failure_ != nullptr) return nullptr;
    return pipeline_->ArenaForRecord();
  }

  // The parse failed and the tree goes, with the names of the records the
  // pipeline may still be converting: it converts no more.
  void Abandon() override {
    if (pipeline_ == nullptr) return;
    try {
      pipeline_->Stop();
    } catch (...) {
      // Joining failed: the thread cannot be running.
    }
  }

  // Converts one field-book record (on the pipeline's thread, if any).
  void Convert(CXmlNode* record) { converter_.Record(record, root_, list_); }

  // After the pipeline is finished: the first failure of its records. It
  // comes before any failure here, which stopped the records being handed
  // over.
  void KeepRecordFailure(std::exception_ptr failure) {
    if (failure != nullptr) failure_ = failure;
  }

  // After the pipeline is finished: whether it ran the converter's end,
  // and what that threw (reported only after every failure before it).
  void KeepEnd(bool ended, std::exception_ptr failure) {
    ended_ = ended;
    endFailure_ = failure;
  }

  // After the parse: the failure kept, or the rest of the conversion.
  void Finish(CXmlNode* root) {
    if (failure_ != nullptr) std::rethrow_exception(failure_);
    if (streamed_) {
      if (!ended_) converter_.End(list_);
      if (endFailure_ != nullptr) std::rethrow_exception(endFailure_);
    } else {
      converter_.Convert(root, list_);
    }
  }

  // Whether the field book was converted while it streamed past.
  bool Streamed() const { return streamed_; }
  // Whether the field book was converted with the real Reductions, which
  // came before it.
  bool ReductionsFirst() const { return reductionsFirst_; }
  // Whether a step of the conversion failed (Finish reports it).
  bool Failed() const { return failure_ != nullptr; }

 private:
  enum Section { kOther, kFieldBook, kReductions };

  // The index of the real Reductions, which checks against the guess: the
  // guess is made on the pipeline's thread, and must be complete first.
  Q7ReductionIndex* Found() {
    if (pipeline_ != nullptr && !prepared_) {
      pipeline_->WaitPrepared();
      prepared_ = true;
    }
    return reductions_;
  }

  // Runs a step of the conversion unless one has failed; the first failure
  // is kept for Finish.
  template <class Step>
  void Guard(Step step) {
    if (failure_ != nullptr) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  Converter& converter_;
  LineList& list_;
  Q7ReductionIndex* reductions_;
  bool stream_;
  CXmlNode* root_ = nullptr;  // the root as Begin saw it
  Section section_ = kOther;  // the open child of the root
  bool environment_ = false;  // an Environment has begun
  bool fieldBook_ = false;    // a FieldBook has begun
  bool reductionsSeen_ = false;
  bool reductionsFirst_ = false;
  bool began_ = false;
  bool streamed_ = false;
  RecordPipeline* pipeline_ = nullptr;
  bool prepared_ = false;  // the pipeline's preparation has been waited for
  bool ended_ = false;     // the pipeline's thread ran the converter's end
  std::exception_ptr endFailure_;
  std::exception_ptr failure_;
};

// The lines rendered into a new output file that stays out of sight until
// it is committed; null where there can be none (a device or pipe at the
// path is only written once the run has succeeded) or anything failed: the
// write at the end then reports it, after the conversion's own failures.
std::unique_ptr<OutputFile> RenderEarly(CQ7LineList& list, const Str& output) noexcept {
  try {
    if (!OutputWaitsForCommit(output.GetChars())) return nullptr;
    std::unique_ptr<OutputFile> file(new OutputFile(output));
    if (!file->Hidden()) return nullptr;
    list.Render(*file);
    file->WriteOut();
    return file;
  } catch (...) {
    return nullptr;
  }
}
// Vorn runs write their output at the end.
template <class LineList>
std::unique_ptr<OutputFile> RenderEarly(LineList&, const Str&) noexcept {
  return nullptr;
}

// Whether a file of `size` bytes converts its field book on a second
// thread.
bool Pipelined(int64_t size, const StreamOptions& options) {
  if (size < 0 || options.pipelineFromBytes < 0 || size < options.pipelineFromBytes) return false;
  return !options.pipelineNeedsProcessors || std::thread::hardware_concurrency() > 1;
}

// What runs before the parse (the guess of the Reductions given). On one
// thread, `alone`. With a pipeline, `there` on its thread while `here` runs
// on this one, which then parses; the records are converted once `there` is
// done. `here` throws nothing, and runs whenever `there` does (which may
// wait for it).
struct Preparation {
  std::function<void()> alone;
  std::function<void()> there;
  std::function<void()> here;
};

// One pass over the file; true when done, false when the field book was
// streamed with a guess at the Reductions that proved wrong (the list then
// holds lines to be discarded, and `found` the real index). `prepare` runs
// before the parse; with `pipelined`, the records are converted on the
// pipeline's thread. That thread also runs the converter's end once the field book has
// ended and, given an `output`, renders the lines into `*early`, a file
// out of sight, while this one parses the rest; `*early` is left null
// where that was not done (the caller discards it unless the pass is done).
template <class Converter, class LineList>
bool ConvertPass(const Str& path, LineList& list, const Q7ReductionIndex* given,
                 Q7ReductionIndex* found, const StreamOptions& options, bool stream, bool pipelined,
                 const Preparation& prepare, const Str* output,
                 std::unique_ptr<OutputFile>* early) {
  std::unique_ptr<Converter> converter(new Converter());
  RecordSink<Converter, LineList> sink(*converter, list, found, stream);
  UseReductions(*converter, given);
  std::unique_ptr<CXmlNode> root;
  // Made after what its thread uses, the tree included, so that it is
  // joined before they go.
  std::unique_ptr<RecordPipeline> pipeline;
  if (pipelined) {
    try {
      // The end runs only after the last record of the field book, and
      // nothing after that changes the lines: they may be rendered.
      auto close = [&converter, &list, output, early] {
        converter->End(list);
        if (output != nullptr) *early = RenderEarly(list, *output);
      };
      // A parser ahead of the converter writes the converter's next line
      // storage meanwhile, which is otherwise much of the converter's work
      // on a big job.
      auto idle = [&list] { return list.PrepareStorage(); };
      pipeline.reset(new RecordPipeline(
          prepare.there, [&sink](CXmlNode* record) { sink.Convert(record); }, options.batchBytes,
          close, idle));
      sink.UsePipeline(pipeline.get());
    } catch (const std::system_error&) {
      // No thread to be had: everything on this one.
    } catch (const std::bad_alloc&) {
    }
  }
  if (pipeline == nullptr) {
    if (prepare.alone) prepare.alone();
  } else if (prepare.here) {
    prepare.here();
  }
  // The real section only confirms the guess: it costs no memory while it
  // agrees.
  if (found != nullptr && given != nullptr) found->CheckAgainst(given);
  try {
    root.reset(LoadTalvexFile(path, &sink));
  } catch (...) {
    if (pipeline != nullptr) {
      pipeline->Stop();
      // A guess that failed failed before the parse began.
      if (pipeline->PrepareFailure() != nullptr) std::rethrow_exception(pipeline->PrepareFailure());
    }
    throw;
  }
  if (pipeline != nullptr) {
    pipeline->Finish();
    if (pipeline->PrepareFailure() != nullptr) std::rethrow_exception(pipeline->PrepareFailure());
    sink.KeepRecordFailure(pipeline->ConvertFailure());
    sink.KeepEnd(pipeline->Closed(), pipeline->CloseFailure());
  }
  // A failure does not depend on the Reductions (only the lines do), and
  // after one the index may be incomplete.
  if (found != nullptr && !sink.Failed() && !sink.ReductionsFirst()) {
    if (given == nullptr || !found->SameAs(*given)) {
      found->Finish();
      if (sink.Streamed()) return false;
      // Records converted at the end read the real index.
      UseReductions(*converter, found);
    }
  }
  sink.Finish(root.get());
  return true;
}

// The Q7 conversion (see streamconvert.h), with the output written early
// where ConvertPass can.
void ConvertQ7(const Str& path, CQ7LineList& list, const StreamOptions& options, const Str* output,
               std::unique_ptr<OutputFile>* early);

}  // namespace

void ConvertTalvexFile(const Str& path, CVornLineList& list) {
  ConvertTalvexFile(path, list, StreamOptions());
}

void ConvertTalvexFile(const Str& path, CVornLineList& list, const StreamOptions& options) {
  bool pipelined = Pipelined(RegularTalvexFileSize(path), options);
  ConvertPass<CVornConverter>(path, list, nullptr, nullptr, options, true, pipelined, Preparation(),
                              nullptr, nullptr);
}

void ConvertTalvexFile(const Str& path, CQ7LineList& list) {
  ConvertTalvexFile(path, list, StreamOptions());
}

void ConvertTalvexFile(const Str& path, CQ7LineList& list, int64_t streamFromBytes) {
  StreamOptions options;
  options.streamFromBytes = streamFromBytes;
  ConvertTalvexFile(path, list, options);
}

void ConvertTalvexFile(const Str& path, CQ7LineList& list, const StreamOptions& options) {
  ConvertQ7(path, list, options, nullptr, nullptr);
}

bool ConvertTalvexFile(const Str& path, CQ7LineList& list, const Str& output,
                       const StreamOptions& options) {
  std::unique_ptr<OutputFile> early;
  ConvertQ7(path, list, options, &output, &early);
  if (early == nullptr) return false;
  early->Commit();
  return true;
}

namespace {

void ConvertQ7(const Str& path, CQ7LineList& list, const StreamOptions& options, const Str* output,
               std::unique_ptr<OutputFile>* early) {
  Q7ReductionIndex found;
  // A pipe cannot be read twice (nor searched from its end): its field book
  // waits for the Reductions, as a small file's does.
  int64_t size = RegularTalvexFileSize(path);
  if (size < 0 || size < options.streamFromBytes) {
    ConvertPass<CQ7Converter>(path, list, nullptr, &found, options, false, false, Preparation(),
                              nullptr, nullptr);
    return;
  }
  bool pipelined = Pipelined(size, options);
  // The guess, made on two threads where the pipeline runs (see
  // ReductionsGuess).
  Q7ReductionIndex guess;
  ReductionsGuess guesser(path, &guess);
  Preparation prepare;
  prepare.alone = [&guesser] { guesser.Make(); };
  prepare.there = [&guesser] { guesser.Complete(); };
  prepare.here = [&guesser] { guesser.ReadFirstHalf(); };
  if (ConvertPass<CQ7Converter>(path, list, &guess, &found, options, true, pipelined, prepare,
                                output, early)) {
    return;
  }
  // The lines rendered with the guess go too.
  if (early != nullptr) early->reset();
  list.RemoveAll();
  ConvertPass<CQ7Converter>(path, list, &found, nullptr, options, true, pipelined, Preparation(),
                            output, early);
}

}  // namespace
