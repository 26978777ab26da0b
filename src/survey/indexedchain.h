// IndexedChain: the storage behind the survey record lists. Records are
// singly linked through their `next` field in the order they were added and
// owned by the chain; a hash index maps each key to the FIRST record added
// with it, so a lookup gives the same record a walk from the head would,
// without the walk (jobs hold thousands of stations and targets).
#ifndef TALVEX_SURVEY_INDEXEDCHAIN_H_
#define TALVEX_SURVEY_INDEXEDCHAIN_H_

#include <memory>
#include <unordered_map>
#include <utility>

template <class Record, class Key, class Hash = std::hash<Key>>
class IndexedChain {
 public:
  IndexedChain() = default;
  IndexedChain(const IndexedChain&) = delete;
  IndexedChain& operator=(const IndexedChain&) = delete;
  ~IndexedChain() { RemoveAll(); }

  // Takes ownership of `record`, also when it throws (the record is then
  // deleted and the chain is unchanged).
  void Add(Record* record, Key key) {
    std::unique_ptr<Record> owned(record);
    index_.emplace(std::move(key), record);  // keeps an earlier record of that key
    if (head_ == nullptr) head_ = record;
    if (tail_ != nullptr) tail_->next = record;
    tail_ = owned.release();
  }

  // The first record added with `key`, or null.
  Record* Lookup(const Key& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second;
  }

  Record* First() const { return head_; }

  void RemoveAll() {
    index_.clear();
    Record* record = head_;
    while (record != nullptr) {
      Record* next = record->next;
      delete record;
      record = next;
    }
    head_ = nullptr;
    tail_ = nullptr;
  }

 private:
  Record* head_ = nullptr;
  Record* tail_ = nullptr;
  std::unordered_map<Key, Record*, Hash> index_;
};

#endif  // TALVEX_SURVEY_INDEXEDCHAIN_H_
