#include "platform/ordered_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace md {
namespace {

struct Batch {
    int first = 0;  // the batch's numbers: first, first + 1, ...
    std::vector<int> squares;
    std::thread::id done_on;
    bool done = false;
};

// Each worker counts the batches it did, so that a worker is seen to be its thread's own.
struct Worker {
    int batches = 0;
};

struct Taken {
    std::vector<int> squares;  // as taken back, in order
    std::set<std::thread::id> threads;
    std::size_t made = 0;
    std::size_t most_in_flight = 0;
};

// Sends count batches of ten numbers and takes them back as they come, then all of them.
Taken run(unsigned threads, int count, std::size_t max_in_flight) {
    Taken r;
    std::atomic<int> in_work{0};
    OrderedBatches<Batch, Worker> batches(
        threads, max_in_flight, [] { return std::make_unique<Worker>(); },
        [&](Worker& worker, Batch& b) {
            ++in_work;
            ++worker.batches;
            b.squares.clear();
            // Later batches finish sooner, so that order is the class's to keep.
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (b.first % 7)));
            for (int i = b.first; i < b.first + 10; ++i)
                b.squares.push_back(i * i);
            b.done_on = std::this_thread::get_id();
            --in_work;
        });
    std::size_t sent = 0;
    auto take = [&](bool all) {
        while (Batch* b = batches.take(all)) {
            r.squares.insert(r.squares.end(), b->squares.begin(), b->squares.end());
            r.threads.insert(b->done_on);
            batches.give_back(b);
            --sent;
        }
    };
    for (int n = 0; n < count; ++n) {
        bool made = false;
        Batch* b = batches.fresh(made);
        r.made += made;
        b->first = 10 * n;
        batches.send(b, n + 1 == count);
        r.most_in_flight = std::max(r.most_in_flight, ++sent);
        take(false);
    }
    take(true);
    EXPECT_EQ(sent, 0u);
    return r;
}

std::vector<int> squares_below(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(i * i);
    return out;
}

TEST(OrderedBatches, BatchesComeBackInTheOrderSentWithFewInFlight) {
    const struct {
        unsigned threads;
        int count;
        std::size_t max_in_flight;
    } cases[] = {{0, 5, 4}, {1, 40, 2}, {3, 200, 5}, {4, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " batches");
        const Taken r = run(c.threads, c.count, c.max_in_flight);
        EXPECT_EQ(r.squares, squares_below(10 * c.count));
        const std::size_t bound = c.threads == 0 ? 0 : c.max_in_flight;
        // One more than may be in flight is sent before the oldest is taken back.
        EXPECT_LE(r.most_in_flight, bound + 1);
        EXPECT_LE(r.made, bound + 1) << "batches given back are used again";
        if (c.threads == 0 || c.count == 1) {
            // Done on the caller's thread: a run of one batch starts no threads.
            EXPECT_EQ(r.threads, std::set<std::thread::id>{std::this_thread::get_id()});
        } else {
            EXPECT_EQ(r.threads.count(std::this_thread::get_id()), 0u);
            EXPECT_LE(r.threads.size(), c.threads);
        }
    }
}

// Batches still in flight when the work is given up are left: the threads stop and join.
TEST(OrderedBatches, GivingUpWithBatchesInFlightStopsTheThreads) {
    std::atomic<int> done{0};
    {
        OrderedBatches<Batch, Worker> batches(
            2, 100, [] { return std::make_unique<Worker>(); },
            [&](Worker&, Batch&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++done;
            });
        for (int n = 0; n < 50; ++n) {
            bool made = false;
            batches.send(batches.fresh(made), false);
        }
    }
    EXPECT_LT(done.load(), 50);
}

}  // namespace
}  // namespace md
