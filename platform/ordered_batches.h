// Work done a batch at a time on a few threads and taken back in the order it was sent, so a
// long run of records keeps its order while most of the work on it runs beside the caller. At
// most a fixed number of batches is in flight, and batches taken back are given back to be
// filled again, so memory stays the same however many batches pass.
//
// Each thread has a Worker of its own (made by the factory) that work is done with; the caller
// has one too, for the batches done on its own thread. The threads start with the first batch
// sent that is not the last, so a run of one batch is done on the caller's thread alone.
// Batch has a member `bool done`, which only this class sets, under its lock.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace md {

// The threads worth using for such work: none on a machine of one core, else one fewer than the
// cores, at most most.
inline unsigned threads_worth_using(unsigned most) {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, most);
}

template <class Batch, class Worker>
class OrderedBatches {
  public:
    using MakeWorker = std::function<std::unique_ptr<Worker>()>;
    using Work = std::function<void(Worker& worker, Batch& batch)>;

    // threads 0: every batch is done on the caller's thread as it is sent.
    OrderedBatches(unsigned threads, std::size_t max_in_flight, MakeWorker make_worker, Work work)
        : threads_wanted_(threads),
          max_in_flight_(threads == 0 ? 0 : max_in_flight),
          make_worker_(std::move(make_worker)),
          work_(std::move(work)) {}
    ~OrderedBatches() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_ready_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    OrderedBatches(const OrderedBatches&) = delete;
    OrderedBatches& operator=(const OrderedBatches&) = delete;

    // A batch to fill: one given back, or a new one (made true), which the caller sizes.
    Batch* fresh(bool& made) {
        made = free_.empty();
        if (!made) {
            Batch* batch = free_.back();
            free_.pop_back();
            return batch;
        }
        all_.push_back(std::make_unique<Batch>());
        return all_.back().get();
    }

    // Sends the batch to be done; last says that no other follows it.
    void send(Batch* batch, bool last) {
        batch->done = false;
        if (threads_.empty() && !last)
            for (unsigned i = 0; i < threads_wanted_; ++i)
                threads_.emplace_back([this] { run(); });
        if (threads_.empty()) {
            if (!own_worker_) own_worker_ = make_worker_();
            work_(*own_worker_, *batch);
            batch->done = true;
        } else {
            {
                std::lock_guard lock(mutex_);
                queue_.push_back(batch);
            }
            work_ready_.notify_one();
        }
        in_order_.push_back(batch);
    }

    // The oldest batch sent, once it is done, when more are in flight than may be (or, with all,
    // while any is); null when there is none to take now.
    Batch* take(bool all) {
        if (in_order_.empty() || (!all && in_order_.size() <= max_in_flight_)) return nullptr;
        Batch* batch = in_order_.front();
        in_order_.pop_front();
        std::unique_lock lock(mutex_);
        batch_done_.wait(lock, [&] { return batch->done; });
        return batch;
    }

    void give_back(Batch* batch) { free_.push_back(batch); }

  private:
    void run() {
        const std::unique_ptr<Worker> worker = make_worker_();
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                batch = queue_.front();
                queue_.pop_front();
            }
            work_(*worker, *batch);
            {
                std::lock_guard lock(mutex_);
                batch->done = true;
            }
            batch_done_.notify_all();
        }
    }

    unsigned threads_wanted_;
    std::size_t max_in_flight_;
    MakeWorker make_worker_;
    Work work_;
    std::unique_ptr<Worker> own_worker_;  // the caller's, for batches done on its thread

    std::vector<std::unique_ptr<Batch>> all_;  // every batch made
    std::vector<Batch*> free_;
    std::deque<Batch*> in_order_;  // sent and not yet taken back, oldest first

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable batch_done_;
    std::deque<Batch*> queue_;  // sent to the threads, not yet taken by one
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace md
