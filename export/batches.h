// Rows formatted a batch of records at a time on a few threads and handed on in the order
// the records came, so a large export keeps pace with reading its files. At most a fixed
// number of batches is in flight, and their buffers are used again, so memory stays the same
// however many records there are. With no threads every batch is formatted on the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/rows.h"
#include "export/walk.h"
#include "platform/ordered_batches.h"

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

    // A formatting thread's own reader of candidates.
    struct Reader {
        std::optional<RecordReader> reader;
    };

    void format(Batch& batch, std::optional<RecordReader>& reader) const;
    void hand_on(Batch& batch);
    // Sends the batch being collected; last: no other follows.
    void submit(bool last);
    Batch* fresh_batch();

    const RowWriter& rows_;
    std::size_t record_size_;
    Sink sink_;
    std::size_t batch_records_;
    bool ok_ = true;
    std::optional<CandidateSource> source_;
    Warn warn_;
    std::string failure_;
    Batch* current_ = nullptr;
    OrderedBatches<Batch, Reader> batches_;
};

}  // namespace md::exporting
