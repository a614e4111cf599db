// Rows formatted a batch of records at a time on a few threads and handed on in the order
// the records came, so a large export keeps pace with reading its files. At most a fixed
// number of batches is in flight, and their buffers are used again, so memory stays the same
// however many records there are. With no threads every batch is formatted on the caller's.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export/rows.h"
#include "export/walk.h"

namespace md::exporting {

class RowBatches {
  public:
    // Takes each batch's text in order; false once the output failed.
    using Sink = std::function<bool(std::string_view text)>;

    RowBatches(const RowWriter& rows, std::size_t record_size, Sink sink, unsigned threads,
               std::size_t batch_records = 2048);
    ~RowBatches();
    RowBatches(const RowBatches&) = delete;
    RowBatches& operator=(const RowBatches&) = delete;

    // Adds a record (its bytes are copied); false once the output failed.
    bool add(ConstRecordBytes record, bool deleted, std::string_view parent);

    // Records of a sorted-index kind, each read and checked by the thread that formats its
    // batch: the source first, then the candidates. A candidate that is skipped gives its
    // warning, in order, through warn; a failed read stops the rows, and failure() says why.
    using Warn = std::function<void(std::string_view warning)>;
    void read_from(const CandidateSource& source, Warn warn);
    bool add_candidate(const Candidate& candidate);
    const std::string& failure() const { return failure_; }
    // Hands on everything still held; false when the output failed at any point.
    bool finish();

    // The threads worth using here: a few, fewer on a small machine.
    static unsigned default_threads();

  private:
    struct Batch {
        std::vector<std::uint8_t> records;
        std::vector<std::uint8_t> deleted;
        std::vector<char> parents;  // two characters a record
        std::size_t count = 0;
        std::vector<Candidate> candidates;  // in place of records, once read_from was called
        std::unique_ptr<char[]> text;
        std::size_t text_size = 0;
        std::vector<std::string> warnings;
        std::string failure;
        bool done = false;
    };

    // reader is the formatting thread's own, for candidates.
    void format(Batch& batch, std::optional<RecordReader>& reader) const;
    void hand_on(Batch& batch);
    void submit();
    // Waits for the oldest batch in flight and hands it on.
    void hand_on_oldest();
    Batch* fresh_batch();
    void work();

    const RowWriter& rows_;
    std::size_t record_size_;
    Sink sink_;
    std::size_t batch_records_;
    bool ok_ = true;
    std::optional<CandidateSource> source_;
    Warn warn_;
    std::string failure_;
    std::optional<RecordReader> reader_;  // the caller's, when there are no threads

    std::vector<std::unique_ptr<Batch>> all_;  // every batch ever made, at most in_flight + 1
    std::vector<Batch*> free_;
    Batch* current_ = nullptr;
    std::deque<Batch*> in_order_;  // submitted, oldest first
    std::size_t max_in_flight_;

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable batch_done_;
    std::deque<Batch*> queue_;  // submitted, not yet taken by a thread
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace md::exporting
