/*
 * Collects fixed-width keys into runs, while other threads, if wanted, look for duplicates and
 * sort each run when a key order is given. add copies the key in, and publish lets the thread in
 * test_keys see what has been copied so far, with mutex_ guarding what the two share. After the
 * last add, all_different ends that thread and gives the verdict, and take_orders sends the last
 * run to be sorted and hands over the orders.
 */
#include "import/sorted_keys.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace md::importing {

namespace {

// Keys are handed to the duplicate test this many at a time.
constexpr std::size_t publish_every = 4096;

}  // namespace

// A run of 0 becomes 1, since test_keys finds a key's place by dividing by run_.
SortedKeys::SortedKeys(std::size_t width, std::size_t run, Compare compare, bool threads)
    : width_(width), run_(std::max<std::size_t>(run, 1)), compare_(compare), threads_(threads) {
    if (threads_) tester_ = std::thread([this] { test_keys(); });
}

SortedKeys::~SortedKeys() {
    if (tester_.joinable()) {
        publish(true);
        tester_.join();
    }
}

SortedKeys::Order SortedKeys::sort(const Run& run, std::size_t width, Compare compare) {
    Order places(run.count);
    std::iota(places.begin(), places.end(), 0u);
    const std::uint8_t* keys = run.keys.get();
    std::sort(places.begin(), places.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int by_key = compare(keys + a * width, keys + b * width);
        // Ties go by place, as std::sort alone may reorder equal keys: B, A, A gives 1, 2, 0.
        return by_key != 0 ? by_key < 0 : a < b;
    });
    return places;
}

void SortedKeys::sort_last_run() {
    if (compare_ == nullptr) return;
    // The run is full, or the last: it is sorted while the next fills. At most two runs are
    // sorted at a time; the one before the last sent is long done by now.
    if (orders_.size() >= 2) orders_[orders_.size() - 2].wait();
    std::shared_ptr<const Run> run = runs_.back();
    orders_.push_back(std::async(
        threads_ ? std::launch::async : std::launch::deferred,
        [run, width = width_, compare = compare_] { return sort(*run, width, compare); }));
}

void SortedKeys::add(std::string_view key) {
    if (key.size() != width_) throw std::logic_error("keys of one kind have one width");
    // A full run is sent to be sorted only when another key comes, so a last run that is exactly
    // full is left to take_orders.
    if (runs_.empty() || runs_.back()->count == run_) {
        if (!runs_.empty()) sort_last_run();
        auto run = std::make_shared<Run>();
        run->keys = std::make_unique<std::uint8_t[]>(run_ * width_);
        runs_.push_back(std::move(run));
    }
    Run& run = *runs_.back();
    std::memcpy(run.keys.get() + run.count * width_, key.data(), width_);
    ++run.count;
    ++count_;
    if (!threads_) {
        if (seen_.add(key, count_) != 0) twice_ = true;
    } else if (count_ % publish_every == 0) {
        publish(false);
    }
}

void SortedKeys::publish(bool ending) {
    {
        std::lock_guard lock(mutex_);
        // The thread gets its own list, since add may move the elements of runs_ while the thread
        // reads.
        while (published_runs_.size() < runs_.size())
            published_runs_.push_back(runs_[published_runs_.size()]);
        published_ = count_;
        if (ending) ended_ = true;
    }
    more_.notify_one();
}

void SortedKeys::test_keys() {
    std::vector<std::shared_ptr<const Run>> runs;
    std::size_t tested = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        more_.wait(lock, [&] { return ended_ || published_ > tested; });
        if (published_ == tested) return;  // ended, every key tested
        const std::size_t upto = published_;
        runs.insert(runs.end(), published_runs_.begin() + static_cast<std::ptrdiff_t>(runs.size()),
                    published_runs_.end());
        lock.unlock();
        // The keys up to upto were written before they were published, and are not written
        // again.
        bool twice = false;
        for (; tested < upto && !twice; ++tested) {
            // With run_ at 1000, tested 2500 is place 500 in runs[2].
            const Run& run = *runs[tested / run_];
            const auto* key =
                reinterpret_cast<const char*>(run.keys.get()) + (tested % run_) * width_;
            twice = seen_.add(std::string_view(key, width_), tested + 1) != 0;
        }
        lock.lock();
        // The thread stops at the first repeat, so seen_ then lacks the later keys.
        if (twice) {
            twice_ = true;
            return;
        }
    }
}

bool SortedKeys::all_different() {
    // Once joined, the thread no longer touches twice_ or seen_, so both can be read without the
    // lock.
    if (tester_.joinable()) {
        publish(true);
        tester_.join();
    }
    return !twice_;
}

std::vector<std::future<SortedKeys::Order>> SortedKeys::take_orders() {
    if (compare_ != nullptr && !runs_.empty() && orders_.size() < runs_.size()) sort_last_run();
    return std::move(orders_);
}

}  // namespace md::importing
