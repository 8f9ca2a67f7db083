// Work done on several threads and handed back in the order it was asked
// for, so that a run on many cores writes what a run on one writes, byte
// for byte. The calling thread makes every item and takes every result;
// the workers only turn items into results. At most a few items per
// thread are in flight at once, made and not yet taken, so that memory
// stays bounded whatever the number of items.
#ifndef QUOR_QUOR_SPECTRUM_IN_ORDER_H_
#define QUOR_QUOR_SPECTRUM_IN_ORDER_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace quor {

// How many items each thread may have in flight: enough that a worker
// never waits while the calling thread writes out a slow result.
inline constexpr std::size_t kItemsInFlightPerThread = 4;

// The ring of items in flight and the counts that say whose each slot is:
// slots [taken, made) belong to the workers until done, the rest to the
// calling thread.
template <typename Item, typename Result>
struct InOrderRing {
  struct Slot {
    Item item{};
    Result result{};
    bool done = false;
  };
  explicit InOrderRing(std::size_t window) : slots(window) {}
  std::vector<Slot> slots;
  std::mutex mutex;
  std::condition_variable work_made, work_done;
  std::size_t made = 0, claimed = 0;
  bool ending = false;
  bool out_of_memory = false;  // a worker's work ran out of memory
  Slot& slot(std::size_t sequence) { return slots[sequence % slots.size()]; }
};

// The workers of a ring, told to end and joined when the run ends, or
// when the calling thread's own part throws (they finish what they
// claimed first).
template <typename Ring>
struct InOrderPool {
  explicit InOrderPool(Ring& ring) : ring(ring) {}
  InOrderPool(const InOrderPool&) = delete;
  InOrderPool& operator=(const InOrderPool&) = delete;
  ~InOrderPool() { stop(); }
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(ring.mutex);
      ring.ending = true;
    }
    ring.work_made.notify_all();
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
  Ring& ring;
  std::vector<std::thread> threads;
};

// A worker's loop: the oldest unclaimed item, worked on outside the lock.
template <typename Ring, typename Work>
void work_in_order(Ring& ring, std::size_t worker, Work& work) {
  std::unique_lock<std::mutex> lock(ring.mutex);
  for (;;) {
    ring.work_made.wait(lock, [&] { return ring.ending || ring.claimed < ring.made; });
    if (ring.claimed == ring.made) return;
    auto& slot = ring.slot(ring.claimed++);
    lock.unlock();
    bool failed = false;
    try {
      work(worker, slot.item, slot.result);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    lock.lock();
    slot.done = true;
    ring.out_of_memory = ring.out_of_memory || failed;
    ring.work_done.notify_all();
  }
}

// Every item on the calling thread, in turn.
template <typename Item, typename Result, typename Next, typename Work, typename Take>
bool run_on_one_thread(Next& next, Work& work, Take& take) {
  Item item{};
  Result result{};
  while (next(item)) {
    work(std::size_t{0}, item, result);
    if (!take(item, result)) return false;
  }
  return true;
}

// Items from next(item) until it returns false, each turned into a result
// by work(worker, item, result) on one of `threads` threads (worker counts
// from 0), and each passed to take(item, result) on the calling thread in
// the order next made them. Once take returns false no more items are
// made, the ones in flight are finished and dropped, and the run returns
// false. With one thread everything runs on the calling thread, as it
// does when the system starts no thread. A worker that runs out of memory
// ends the run as the calling thread would: std::bad_alloc, thrown on the
// calling thread once every worker has stopped.
template <typename Item, typename Result, typename Next, typename Work, typename Take>
bool run_in_order(std::size_t threads, Next next, Work work, Take take) {
  if (threads <= 1) return run_on_one_thread<Item, Result>(next, work, take);
  InOrderRing<Item, Result> ring(threads * kItemsInFlightPerThread);
  // A system that cannot start another thread leaves the run with the
  // threads it has, or on the calling thread alone.
  InOrderPool<InOrderRing<Item, Result>> pool(ring);
  for (std::size_t w = 0; w < threads; ++w) {
    try {
      pool.threads.emplace_back([&ring, &work, w] { work_in_order(ring, w, work); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.threads.empty()) return run_on_one_thread<Item, Result>(next, work, take);
  bool more = true, taking = true;
  for (std::size_t taken = 0;; ++taken) {
    // Fill every free slot; only this thread changes `made`, so it may
    // read it unlocked.
    while (more && taking && ring.made - taken < ring.slots.size()) {
      auto& slot = ring.slot(ring.made);
      more = next(slot.item);
      if (!more) break;
      const std::lock_guard<std::mutex> lock(ring.mutex);
      slot.done = false;
      ++ring.made;
      ring.work_made.notify_one();
    }
    if (taken == ring.made) break;
    auto& slot = ring.slot(taken);
    bool failed = false;
    {
      std::unique_lock<std::mutex> lock(ring.mutex);
      ring.work_done.wait(lock, [&] { return slot.done; });
      failed = ring.out_of_memory;
    }
    taking = taking && !failed && take(slot.item, slot.result);
  }
  pool.stop();
  // As on one thread: the caller's handler of a short memory reports it.
  if (ring.out_of_memory) throw std::bad_alloc();
  return taking;
}

}  // namespace quor

#endif  // QUOR_QUOR_SPECTRUM_IN_ORDER_H_
