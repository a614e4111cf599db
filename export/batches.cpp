/*
 * Collects records into batches, formats each batch to text through batches_, and passes the text
 * to the sink on the caller's side. add and add_candidate fill the current batch, submit sends it
 * when full and hands on those that are done, and finish sends the partly filled last one, so rows
 * still held are lost without it. format reads shared settings but writes only to its batch and
 * its thread's reader; ok_, failure_ and the callbacks are touched only by the caller's side.
 */
#include "export/batches.h"

#include <algorithm>
#include <cstring>

namespace md::exporting {

unsigned RowBatches::default_threads() {
    return threads_worth_using(4);
}

RowBatches::RowBatches(const RowWriter& rows, std::size_t record_size, Sink sink, unsigned threads,
                       std::size_t batch_records)
    : rows_(rows),
      record_size_(record_size),
      sink_(std::move(sink)),
      batch_records_(std::max<std::size_t>(1, batch_records)),
      batches_(
          threads, 2 * static_cast<std::size_t>(threads), [] { return std::make_unique<Reader>(); },
          [this](Reader& reader, Batch& batch) { format(batch, reader.reader); }) {}

RowBatches::~RowBatches() = default;

RowBatches::Batch* RowBatches::fresh_batch() {
    bool made = false;
    Batch* batch = batches_.fresh(made);
    // Buffers are sized once, when the batch is first made. The text gets room for the longest
    // rows of a full batch, since format advances a raw pointer without checking.
    if (made) {
        batch->records.resize(batch_records_ * record_size_);
        batch->deleted.resize(batch_records_);
        batch->parents.resize(batch_records_ * 2);
        batch->text = std::make_unique_for_overwrite<char[]>(batch_records_ * rows_.row_bound());
    }
    batch->count = 0;
    batch->text_size = 0;
    batch->warnings.clear();
    batch->failure.clear();
    return batch;
}

void RowBatches::read_from(const CandidateSource& source, Warn warn) {
    // Has to come before the first add_candidate: format picks candidates over copied records by
    // whether source_ is set, and may read it from other threads.
    source_ = source;
    warn_ = std::move(warn);
}

bool RowBatches::add_candidate(const Candidate& candidate) {
    if (current_ == nullptr) current_ = fresh_batch();
    Batch& b = *current_;
    if (b.candidates.size() != batch_records_) b.candidates.resize(batch_records_);
    b.candidates[b.count] = candidate;
    if (++b.count == batch_records_) submit(false);
    // ok_ changes only in hand_on, so a failure can show here some batches after the one that
    // caused it.
    return ok_;
}

bool RowBatches::add(ConstRecordBytes record, bool deleted, std::string_view parent) {
    if (current_ == nullptr) current_ = fresh_batch();
    Batch& b = *current_;
    std::memcpy(b.records.data() + b.count * record_size_, record.data(), record_size_);
    b.deleted[b.count] = deleted ? 1 : 0;
    // A short parent is padded with blanks to two characters, so record i finds its own at i * 2.
    b.parents[b.count * 2] = parent.size() > 0 ? parent[0] : ' ';
    b.parents[b.count * 2 + 1] = parent.size() > 1 ? parent[1] : ' ';
    if (++b.count == batch_records_) submit(false);
    return ok_;
}

void RowBatches::format(Batch& batch, std::optional<RecordReader>& reader) const {
    char* p = batch.text.get();
    if (source_) {
        // One read for a batch whose records follow one another in the file.
        if (!reader)
            reader.emplace(*source_->record_file, record_size_, batch_records_ * record_size_);
        std::string warning;
        for (std::size_t i = 0; i < batch.count; ++i) {
            const Candidate& c = batch.candidates[i];
            const std::uint8_t* record =
                fetch_candidate(*source_, *reader, c, warning, batch.failure);
            // A failed read ends the batch, but the rows before it still count in text_size; a
            // null record without a failure is only skipped.
            if (!batch.failure.empty()) break;
            if (record == nullptr) {
                batch.warnings.push_back(warning);
                continue;
            }
            p = rows_.put_rows(p, ConstRecordBytes(record, record_size_), c.deleted);
        }
        batch.text_size = static_cast<std::size_t>(p - batch.text.get());
        return;
    }
    for (std::size_t i = 0; i < batch.count; ++i) {
        const ConstRecordBytes record(batch.records.data() + i * record_size_, record_size_);
        p = rows_.put_rows(p, record, batch.deleted[i] != 0,
                           std::string_view(batch.parents.data() + i * 2, 2));
    }
    batch.text_size = static_cast<std::size_t>(p - batch.text.get());
}

void RowBatches::submit(bool last) {
    Batch* batch = current_;
    current_ = nullptr;
    if (batch != nullptr && batch->count == 0) {
        batches_.give_back(batch);
        batch = nullptr;
    }
    if (batch != nullptr) batches_.send(batch, last);
    while (Batch* done = batches_.take(last)) {
        hand_on(*done);
        batches_.give_back(done);
    }
}

void RowBatches::hand_on(Batch& batch) {
    if (!ok_) return;
    // Warnings go first, then the rows formatted before a failure. The failure is recorded last,
    // and the test above then drops later batches.
    for (const std::string& warning : batch.warnings)
        if (warn_) warn_(warning);
    if (!sink_({batch.text.get(), batch.text_size})) ok_ = false;
    if (!batch.failure.empty()) {
        failure_ = batch.failure;
        ok_ = false;
    }
}

bool RowBatches::finish() {
    submit(true);
    return ok_;
}

}  // namespace md::exporting
