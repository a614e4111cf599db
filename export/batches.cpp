#include "export/batches.h"

#include <algorithm>
#include <cstring>

namespace md::exporting {

unsigned RowBatches::default_threads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, 4u);
}

RowBatches::RowBatches(const RowWriter& rows, std::size_t record_size, Sink sink, unsigned threads,
                       std::size_t batch_records)
    : rows_(rows),
      record_size_(record_size),
      sink_(std::move(sink)),
      batch_records_(std::max<std::size_t>(1, batch_records)),
      max_in_flight_(threads == 0 ? 0 : 2 * static_cast<std::size_t>(threads)) {
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

RowBatches::~RowBatches() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

RowBatches::Batch* RowBatches::fresh_batch() {
    Batch* batch = nullptr;
    if (!free_.empty()) {
        batch = free_.back();
        free_.pop_back();
    } else {
        all_.push_back(std::make_unique<Batch>());
        batch = all_.back().get();
        batch->records.resize(batch_records_ * record_size_);
        batch->deleted.resize(batch_records_);
        batch->parents.resize(batch_records_ * 2);
        batch->text = std::make_unique_for_overwrite<char[]>(batch_records_ * rows_.row_bound());
    }
    batch->count = 0;
    batch->text_size = 0;
    batch->warnings.clear();
    batch->failure.clear();
    batch->done = false;
    return batch;
}

void RowBatches::read_from(const CandidateSource& source, Warn warn) {
    source_ = source;
    warn_ = std::move(warn);
}

bool RowBatches::add_candidate(const Candidate& candidate) {
    if (current_ == nullptr) current_ = fresh_batch();
    Batch& b = *current_;
    if (b.candidates.size() != batch_records_) b.candidates.resize(batch_records_);
    b.candidates[b.count] = candidate;
    if (++b.count == batch_records_) submit();
    return ok_;
}

bool RowBatches::add(ConstRecordBytes record, bool deleted, std::string_view parent) {
    if (current_ == nullptr) current_ = fresh_batch();
    Batch& b = *current_;
    std::memcpy(b.records.data() + b.count * record_size_, record.data(), record_size_);
    b.deleted[b.count] = deleted ? 1 : 0;
    b.parents[b.count * 2] = parent.size() > 0 ? parent[0] : ' ';
    b.parents[b.count * 2 + 1] = parent.size() > 1 ? parent[1] : ' ';
    if (++b.count == batch_records_) submit();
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

void RowBatches::submit() {
    Batch* batch = current_;
    current_ = nullptr;
    if (batch == nullptr || batch->count == 0) {
        if (batch != nullptr) free_.push_back(batch);
        return;
    }
    if (threads_.empty()) {
        format(*batch, reader_);
        hand_on(*batch);
        free_.push_back(batch);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(batch);
    }
    in_order_.push_back(batch);
    work_ready_.notify_one();
    while (in_order_.size() > max_in_flight_)
        hand_on_oldest();
}

void RowBatches::hand_on_oldest() {
    Batch* batch = in_order_.front();
    in_order_.pop_front();
    {
        std::unique_lock lock(mutex_);
        batch_done_.wait(lock, [&] { return batch->done; });
    }
    hand_on(*batch);
    free_.push_back(batch);
}

void RowBatches::hand_on(Batch& batch) {
    if (!ok_) return;
    for (const std::string& warning : batch.warnings)
        if (warn_) warn_(warning);
    if (!sink_({batch.text.get(), batch.text_size})) ok_ = false;
    if (!batch.failure.empty()) {
        failure_ = batch.failure;
        ok_ = false;
    }
}

void RowBatches::work() {
    std::optional<RecordReader> reader;
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            batch = queue_.front();
            queue_.pop_front();
        }
        format(*batch, reader);
        {
            std::lock_guard lock(mutex_);
            batch->done = true;
        }
        batch_done_.notify_all();
    }
}

bool RowBatches::finish() {
    submit();
    while (!in_order_.empty())
        hand_on_oldest();
    return ok_;
}

}  // namespace md::exporting
