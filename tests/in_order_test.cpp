// Work on several threads handed back in the order it was made
// (quor-spectrum/in_order.h): items whose cost differs, so that later
// ones finish first, still come back in order; a take that refuses stops
// the making of items within the window.
#include "quor-spectrum/in_order.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include <gtest/gtest.h>

namespace quor {

namespace {

constexpr std::size_t kItems = 2000;

// Work whose cost falls as the item grows: the sum 0 + 1 + ... + n - 1,
// n·(n − 1)/2, counted one by one over n = kItems − item.
std::uint64_t slow_sum(std::size_t item) {
  volatile std::uint64_t sum = 0;
  for (std::size_t k = 0; k < kItems - item; ++k) sum = sum + k;
  return sum;
}

TEST(InOrder, ResultsComeBackInTheOrderMadeOnAnyNumberOfThreads) {
  for (const std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    SCOPED_TRACE(threads);
    std::size_t made = 0;
    std::vector<std::size_t> items;
    std::vector<std::uint64_t> sums;
    const bool whole = run_in_order<std::size_t, std::uint64_t>(
        threads, [&](std::size_t& item) { return made < kItems && (item = made++, true); },
        [](std::size_t, const std::size_t& item, std::uint64_t& sum) { sum = slow_sum(item); },
        [&](const std::size_t& item, const std::uint64_t& sum) {
          items.push_back(item);
          sums.push_back(sum);
          return true;
        });
    EXPECT_TRUE(whole);
    ASSERT_EQ(kItems, items.size());
    for (std::size_t i = 0; i < kItems; ++i) {
      const std::uint64_t n = kItems - i;
      ASSERT_EQ(i, items[i]);
      ASSERT_EQ(n * (n - 1) / 2, sums[i]) << i;
    }
  }
}

// Each worker is told its own number, below the number of threads, so
// that it may keep state of its own.
TEST(InOrder, WorkersAreNumberedBelowTheThreads) {
  constexpr std::size_t kThreads = 3;
  std::size_t made = 0;
  bool numbered = true;
  EXPECT_TRUE((run_in_order<std::size_t, std::size_t>(
      kThreads, [&](std::size_t& item) { return made < kItems && (item = made++, true); },
      [](std::size_t worker, const std::size_t&, std::size_t& result) { result = worker; },
      [&](const std::size_t&, const std::size_t& worker) { return numbered = numbered && worker < kThreads; })));
  EXPECT_TRUE(numbered);
}

// Once take refuses, nothing more is taken and at most a window of items
// more is made, so that a failed write ends a long run at once.
TEST(InOrder, ARefusedTakeEndsTheRun) {
  constexpr std::size_t kStop = 10;
  for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(threads);
    std::size_t made = 0, taken = 0;
    const bool whole = run_in_order<std::size_t, std::uint64_t>(
        threads, [&](std::size_t& item) { return made < kItems && (item = made++, true); },
        [](std::size_t, const std::size_t& item, std::uint64_t& sum) { sum = slow_sum(item); },
        [&](const std::size_t&, const std::uint64_t&) { return ++taken < kStop; });
    EXPECT_FALSE(whole);
    EXPECT_EQ(kStop, taken);
    EXPECT_LE(made, kStop + threads * kItemsInFlightPerThread);
  }
}

// A worker that runs out of memory ends the run with std::bad_alloc on
// the calling thread, as the work would on one thread, and nothing from
// that item on is taken.
TEST(InOrder, AWorkerOutOfMemoryIsTheCallersBadAlloc) {
  constexpr std::size_t kFailing = 5;
  for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
    SCOPED_TRACE(threads);
    std::size_t made = 0, taken = 0;
    bool in_order = true;
    EXPECT_THROW((run_in_order<std::size_t, std::size_t>(
                     threads, [&](std::size_t& item) { return made < kItems && (item = made++, true); },
                     [](std::size_t, const std::size_t& item, std::size_t& result) {
                       if (item == kFailing) throw std::bad_alloc();
                       result = item;
                     },
                     [&](const std::size_t&, const std::size_t& result) {
                       in_order = in_order && result == taken++;
                       return true;
                     })),
                 std::bad_alloc);
    EXPECT_TRUE(in_order);
    EXPECT_LE(taken, kFailing);
  }
}

// The calling thread's own part running out of memory leaves no thread
// behind: the workers finish and are joined, and the exception goes on.
TEST(InOrder, TheCallersOwnBadAllocStopsTheWorkers) {
  std::size_t made = 0;
  EXPECT_THROW((run_in_order<std::size_t, std::size_t>(
                   4,
                   [&](std::size_t& item) {
                     if (made == kItems / 2) throw std::bad_alloc();
                     return item = made++, true;
                   },
                   [](std::size_t, const std::size_t& item, std::size_t& result) { result = item; },
                   [](const std::size_t&, const std::size_t&) { return true; })),
               std::bad_alloc);
  EXPECT_EQ(kItems / 2, made);
}

}  // namespace

}  // namespace quor
