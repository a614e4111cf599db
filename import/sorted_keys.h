// The keys of the rows that pass an import's check, in the order of the file, for the test
// that no two rows share a key and for the sorted index's merges. The rows are checked on the
// caller's thread; the keys are compared on a thread of their own as they come, so that the
// caller pays only for copying them, and each run of one merge's worth of keys is sorted on a
// thread of its own, into the order that the merge of its entries would otherwise sort them
// into. The memory is the keys' bytes, 4 more a key for the orders and the duplicate test's
// table (see KeyLines).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "import/key_lines.h"

namespace md::importing {

class SortedKeys {
  public:
    // Key order: negative, zero or positive as a sorts before, with or after b.
    using Compare = int (*)(const std::uint8_t* a, const std::uint8_t* b);
    // A run's keys as their places in the run, in key order (equal keys as they came).
    using Order = std::vector<std::uint32_t>;

    // Every key is width bytes, in runs of run keys. compare is the sorted index's key order,
    // by which each run is sorted for its merge; null when the keys are only compared. Without
    // threads everything is done by the caller.
    SortedKeys(std::size_t width, std::size_t run, Compare compare, bool threads);
    ~SortedKeys();
    SortedKeys(const SortedKeys&) = delete;
    SortedKeys& operator=(const SortedKeys&) = delete;

    // The next row's key; std::logic_error when it is not width bytes.
    void add(std::string_view key);
    std::size_t size() const { return count_; }

    // After the last key: is every key different from every other?
    bool all_different();
    // After all_different: is the key among those added?
    bool holds(std::string_view key) const { return seen_.find(key) != 0; }
    // Each run's order in turn, to be waited for (it may still be being sorted); none without
    // a key order.
    std::vector<std::future<Order>> take_orders();

  private:
    struct Run {
        std::unique_ptr<std::uint8_t[]> keys;  // width bytes a key, in the order of the file
        std::size_t count = 0;                 // written by the caller only
    };
    static Order sort(const Run& run, std::size_t width, Compare compare);
    void sort_last_run();
    void publish(bool ending);  // the keys added so far, to the duplicate test
    void test_keys();           // the duplicate test's thread

    std::size_t width_;
    std::size_t run_;
    Compare compare_;
    bool threads_;
    std::size_t count_ = 0;
    std::vector<std::shared_ptr<Run>> runs_;
    std::vector<std::future<Order>> orders_;  // one a run sent to be sorted

    // The duplicate test: the keys published so far, tested in turn on the thread.
    KeyLines seen_;  // the thread's (the caller's without threads)
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<std::shared_ptr<const Run>> published_runs_;
    std::size_t published_ = 0;
    bool ended_ = false;
    bool twice_ = false;  // a key came twice
    std::thread tester_;
};

}  // namespace md::importing
