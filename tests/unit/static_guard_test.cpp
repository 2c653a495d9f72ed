// The library's own guard of function-local statics
// (libs/math/src/static_guard.cpp), linked into this program, so that the
// statics below are filled through it and not through the C++ run time's:
// one filling however many threads arrive at once, the waiters woken with
// the filled value, and a filling that throws leaving the static empty for
// the next caller, also when others wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

extern "C" int __cxa_guard_acquire(long long*);
extern "C" void __cxa_guard_release(long long*);

namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 16;

// Starts kThreads threads that wait for one another, then each calls f and
// stores what it returns.
template <class F>
std::vector<int> call_at_once(F f) {
  std::vector<int> seen(kThreads, -1);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      seen[i] = f();
    });
  for (std::thread& t : threads) t.join();
  return seen;
}

// A function-local static filled by Fill: each instance has its own static
// and its own guard.
template <int (*Fill)()>
int static_of() {
  static const int value = Fill();
  return value;
}

std::atomic<int> slow_fills{0};
int slow_value() {
  slow_fills.fetch_add(1);
  // Long enough that every other thread finds the static being filled and
  // sleeps on its guard.
  std::this_thread::sleep_for(50ms);
  return 42;
}
constexpr auto slow_static = static_of<slow_value>;

TEST(StaticGuard, OneFillingForThreadsArrivingAtOnce) {
  const std::vector<int> seen = call_at_once(slow_static);
  EXPECT_EQ(slow_fills.load(), 1);
  for (int v : seen) EXPECT_EQ(v, 42);
  // Filled: the guard's first byte is set, and a later call fills nothing.
  EXPECT_EQ(slow_static(), 42);
  EXPECT_EQ(slow_fills.load(), 1);
}

std::atomic<int> throwing_fills{0};
int throw_first_time() {
  const int n = throwing_fills.fetch_add(1);
  if (n == 0) throw std::runtime_error("first filling fails");
  return 7;
}
constexpr auto throwing_static = static_of<throw_first_time>;

TEST(StaticGuard, AFillingThatThrowsLeavesTheStaticEmpty) {
  EXPECT_THROW(throwing_static(), std::runtime_error);
  EXPECT_EQ(throwing_fills.load(), 1);
  EXPECT_EQ(throwing_static(), 7);
  EXPECT_EQ(throwing_static(), 7);
  EXPECT_EQ(throwing_fills.load(), 2);
}

// The first filler sleeps, so that the others wait on the guard, and then
// throws: one of the waiters is woken to fill it, once.
std::atomic<int> abort_fills{0};
int slow_throw_first_time() {
  const int n = abort_fills.fetch_add(1);
  std::this_thread::sleep_for(50ms);
  if (n == 0) throw std::runtime_error("first filling fails");
  return 9;
}
constexpr auto aborted_static = static_of<slow_throw_first_time>;

TEST(StaticGuard, WaitersTakeOverAFillingThatThrew) {
  std::atomic<int> failed{0};
  const std::vector<int> seen = call_at_once([&] {
    try {
      return aborted_static();
    } catch (const std::runtime_error&) {
      failed.fetch_add(1);
      return 0;
    }
  });
  EXPECT_EQ(failed.load(), 1);
  EXPECT_EQ(abort_fills.load(), 2);
  int filled = 0;
  for (int v : seen) filled += v == 9;
  EXPECT_EQ(filled, kThreads - 1);
}

// The protocol on the guard's word, which the run time's inline test and
// its own guard functions read too: 0 is empty, and a filled guard is
// reported as such without a second filling.
TEST(StaticGuard, ReadsTheWordAsTheRunTimeWritesIt) {
  alignas(8) long long guard = 0;
  ASSERT_EQ(__cxa_guard_acquire(&guard), 1);  // empty: the caller fills
  __cxa_guard_release(&guard);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&guard)[0], 1);  // the byte the inline test reads
  EXPECT_EQ(__cxa_guard_acquire(&guard), 0);                  // filled
}

}  // namespace
