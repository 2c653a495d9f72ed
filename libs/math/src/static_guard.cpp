// The guard of the function-local statics that hold the coefficient tables,
// inside the library itself, so that the library needs nothing of the C++
// run time: its shared object names libc alone, and its static archive
// links into a C program with nothing added to the link.
//
// The compiler turns the first use of a static with a dynamic initialiser
// into an inline test of the first byte of its 64-bit guard (non-zero:
// filled), and, while that byte is zero, into
//
//   if (__cxa_guard_acquire(&guard)) { fill the static; __cxa_guard_release(&guard); }
//
// with __cxa_guard_abort(&guard) in place of the release if the filling
// throws (the library's initialisers do not). These are the functions of
// the C++ ABI for x86-64, defined here with hidden visibility: the library's
// calls bind to them at link time, and they are exported from nothing, the
// shared library's version script keeping them local as well. A program
// that links the static archive together with the C++ run time uses these
// for its own statics too, so they follow the run time's protocol on the
// first 32 bits of the guard, which makes the two interchangeable even on a
// guard shared between the program and a shared library (a static of an
// inline function):
//
//   bit 0   filled (the byte the inline test reads; the word is then 1)
//   bit 8   being filled by some thread
//   bit 16  some thread sleeps on the word, waiting for the filling to end
//
// Waiting threads sleep in the kernel (futex) on the guard's word, with the
// process-shared operations the run time uses, so that a wake from either
// side reaches a sleeper of the other.
//
// A static whose initialiser uses the same static again, on the same
// thread, waits for itself here; the language leaves that undefined, and
// nothing in the library does it.
#include <linux/futex.h>
#include <sys/syscall.h>

#include <climits>

namespace {

constexpr int filled = 1;
constexpr int being_filled = 1 << 8;
constexpr int has_sleepers = 1 << 16;

int* word_of(long long* guard) {
  // The ABI gives the guard 64 bits and reads its first byte; the protocol
  // lives in the low 32 bits, whose first byte on x86-64 is that byte.
  return reinterpret_cast<int*>(guard);
}

// The futex system call, made directly: the guard then calls nothing
// outside the library either (not even libc's syscall()).
long futex(int* word, int op, int value) {
  long result;
  register long timeout asm("r10") = 0;
  asm volatile("syscall"
               : "=a"(result)
               : "0"(static_cast<long>(SYS_futex)), "D"(word), "S"(static_cast<long>(op)),
                 "d"(static_cast<long>(value)), "r"(timeout)
               : "rcx", "r11", "memory");
  return result;
}

// Sets the word to `value` and wakes every sleeper, if there were any.
void finish(int* word, int value) {
  const int before = __atomic_exchange_n(word, value, __ATOMIC_ACQ_REL);
  if (before & has_sleepers) futex(word, FUTEX_WAKE, INT_MAX);
}

}  // namespace

extern "C" {

// 1: the caller fills the static and then releases the guard; 0: the static
// is filled (by another thread, perhaps while this one waited).
__attribute__((visibility("hidden"))) int __cxa_guard_acquire(long long* guard) {
  int* word = word_of(guard);
  for (;;) {
    int seen = __atomic_load_n(word, __ATOMIC_ACQUIRE);
    if (seen & filled) return 0;
    if (seen == 0) {
      if (__atomic_compare_exchange_n(word, &seen, being_filled, false, __ATOMIC_ACQUIRE,
                                      __ATOMIC_ACQUIRE))
        return 1;
      continue;  // another thread took it, or it was filled meanwhile
    }
    // Another thread fills it: mark that someone sleeps, then sleep for as
    // long as the word still says so. A change between the two steps makes
    // the kernel return at once, and the loop looks again.
    if (!(seen & has_sleepers)) {
      const int marked = seen | has_sleepers;
      if (!__atomic_compare_exchange_n(word, &seen, marked, false, __ATOMIC_ACQUIRE,
                                       __ATOMIC_ACQUIRE))
        continue;
      seen = marked;
    }
    futex(word, FUTEX_WAIT, seen);
  }
}

// The static is filled: the release order of the store publishes it to every
// thread whose inline test then reads the byte as set.
__attribute__((visibility("hidden"))) void __cxa_guard_release(long long* guard) {
  finish(word_of(guard), filled);
}

// The filling failed: the static is empty again, for the next caller to fill.
__attribute__((visibility("hidden"))) void __cxa_guard_abort(long long* guard) {
  finish(word_of(guard), 0);
}

}  // extern "C"
