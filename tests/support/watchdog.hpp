// A watchdog for tests that call the library on hostile inputs: a call that
// never returns (a loop whose exit test a NaN or an extreme value defeats)
// must end the test with the input that caused it, not hang CI until its
// global timeout.
//
// Each worker thread owns a slot and records every call it is about to make;
// a monitor thread wakes a few times a second and, when a slot's count has
// not moved for the stall limit, prints the call it is stuck in and aborts.
#ifndef VORNA_TESTS_SUPPORT_WATCHDOG_HPP
#define VORNA_TESTS_SUPPORT_WATCHDOG_HPP

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace vorna_reliability {

class watchdog {
 public:
  explicit watchdog(int slots, std::chrono::seconds stall_limit = std::chrono::seconds(30))
      : slots_(new slot[static_cast<std::size_t>(slots)]),
        count_(slots),
        limit_(stall_limit),
        monitor_([this] { run(); }) {}

  watchdog(const watchdog&) = delete;
  watchdog& operator=(const watchdog&) = delete;

  ~watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    monitor_.join();
  }

  // Called by the owner of slot `id` before each call into the library.
  void note(int id, const char* function, double x, double y) {
    slot& s = slots_[id];
    s.function.store(function, std::memory_order_relaxed);
    s.x.store(bits(x), std::memory_order_relaxed);
    s.y.store(bits(y), std::memory_order_relaxed);
    s.progress.fetch_add(1, std::memory_order_release);
  }

  // The owner of slot `id` is finished; its silence is no longer a stall.
  void retire(int id) { slots_[id].retired.store(true, std::memory_order_release); }

 private:
  struct alignas(64) slot {
    std::atomic<std::uint64_t> progress{0};
    std::atomic<const char*> function{nullptr};
    std::atomic<std::uint64_t> x{0}, y{0};
    std::atomic<bool> retired{false};
  };

  static std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }

  void run() {
    using clock = std::chrono::steady_clock;
    std::unique_ptr<std::uint64_t[]> seen(new std::uint64_t[static_cast<std::size_t>(count_)]());
    std::unique_ptr<clock::time_point[]> since(
        new clock::time_point[static_cast<std::size_t>(count_)]);
    for (int i = 0; i < count_; ++i) since[i] = clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) {
      const clock::time_point now = clock::now();
      for (int i = 0; i < count_; ++i) {
        slot& s = slots_[i];
        const std::uint64_t p = s.progress.load(std::memory_order_acquire);
        if (p != seen[i] || s.retired.load(std::memory_order_acquire)) {
          seen[i] = p;
          since[i] = now;
        } else if (p != 0 && now - since[i] > limit_) {
          const char* f = s.function.load(std::memory_order_relaxed);
          double x, y;
          const std::uint64_t xb = s.x.load(std::memory_order_relaxed);
          const std::uint64_t yb = s.y.load(std::memory_order_relaxed);
          std::memcpy(&x, &xb, sizeof x);
          std::memcpy(&y, &yb, sizeof y);
          std::fprintf(stderr,
                       "watchdog: thread slot %d made no progress for %lld s, inside %s(x = %a "
                       "[0x%016llx], y = %a [0x%016llx])\n",
                       i, static_cast<long long>(limit_.count()), f ? f : "?", x,
                       static_cast<unsigned long long>(xb), y, static_cast<unsigned long long>(yb));
          std::fflush(stderr);
          std::abort();
        }
      }
    }
  }

  std::unique_ptr<slot[]> slots_;
  int count_;
  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread monitor_;  // last: starts after everything it reads exists
};

}  // namespace vorna_reliability

#endif
