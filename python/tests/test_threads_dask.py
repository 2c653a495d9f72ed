"""The loops run without the GIL, threads get the same bits and keep their
own error state, and chunked dask arrays stay lazy, compute chunk by chunk
and give the in-memory results bit for bit, threaded and on a
distributed.LocalCluster of worker processes."""
import threading
import time
import warnings
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import vorna_math as vm
from conftest import bits

da = pytest.importorskip("dask.array")
import dask  # noqa: E402

FUNCS = ["erf", "erfc", "tgamma", "lgamma", "expm1", "log1p", "cbrt", "acosh", "lround"]


def inputs(n=200_000, seed=5):
    rng = np.random.default_rng(seed)
    x = rng.uniform(-30, 30, n)
    x[::97] = np.nan
    return x


def test_loops_do_not_hold_the_gil():
    """While one thread is inside a long ufunc call, another thread's Python
    loop keeps running: its longest pause is far below the call's time."""
    x = np.random.default_rng(1).uniform(0.5, 170, 4_000_000)
    t = time.perf_counter()
    vm.tgamma(x)
    alone = time.perf_counter() - t
    worker = threading.Thread(target=vm.tgamma, args=(x,))
    gaps = []
    worker.start()
    last = time.perf_counter()
    while worker.is_alive():
        now = time.perf_counter()
        gaps.append(now - last)
        last = now
    worker.join()
    assert len(gaps) > 100, "the main thread did not run during the call"
    assert max(gaps) < alone / 4, "longest pause %.3f s of a %.3f s call" % (max(gaps), alone)


def test_threads_get_the_same_bits():
    x = inputs()
    with np.errstate(all="ignore"):
        expected = {n: getattr(vm, n)(x) for n in FUNCS}

    def run(k):
        name = FUNCS[k % len(FUNCS)]
        with np.errstate(all="ignore"):
            return name, getattr(vm, name)(x)

    with ThreadPoolExecutor(16) as pool:
        for name, got in pool.map(run, range(64)):
            assert bits(got).tolist() == bits(expected[name]).tolist()


def test_threads_keep_their_own_errors():
    """An error in one thread is not reported in another: errno and the
    floating-point status are the thread's own, and so is np.errstate."""
    bad = np.full(500_000, 0.5)  # acosh(0.5) is a domain error
    good = np.linspace(1, 5, 500_000)
    failures = []
    stop = threading.Event()

    def noisy():
        with np.errstate(all="ignore"):
            while not stop.is_set():
                vm.acosh(bad)

    def strict():
        try:
            with np.errstate(all="raise"):
                for _ in range(40):
                    vm.acosh(good)
        except FloatingPointError as e:
            failures.append(e)

    threads = [threading.Thread(target=noisy) for _ in range(3)]
    for t in threads:
        t.start()
    try:
        s = threading.Thread(target=strict)
        s.start()
        s.join()
    finally:
        stop.set()
        for t in threads:
            t.join()
    assert not failures


class CountingSource:
    """Makes the chunks of a dask array and counts how many it made."""

    def __init__(self, x):
        self.x, self.made = x, 0
        self.lock = threading.Lock()

    def __call__(self, block_info=None):
        with self.lock:
            self.made += 1
        (lo, hi), = block_info[None]["array-location"]
        return self.x[lo:hi]


def chunked(x, chunk):
    src = CountingSource(x)
    return src, da.map_blocks(src, chunks=((chunk,) * (len(x) // chunk),), dtype=x.dtype,
                              meta=np.array((), x.dtype))


def test_dask_threaded_is_lazy_chunked_and_identical():
    x = inputs()
    y = np.random.default_rng(6).uniform(-30, 30, len(x))
    src, dx = chunked(x, 20_000)
    dy = da.from_array(y, chunks=20_000)
    with np.errstate(all="ignore"):
        lazy = {n: getattr(vm, n)(dx) for n in FUNCS}
        lazy["hypot"] = vm.hypot(dx, dy)
        lazy["nexttoward"] = vm.nexttoward(dx, dy.astype(np.longdouble))
        assert src.made == 0, "a ufunc on a dask array computed something"
        for r in lazy.values():
            assert isinstance(r, da.Array) and r.chunks == dx.chunks
        # np.errstate is the thread's own and does not reach dask's threads,
        # which warn as NumPy's default says about the NaNs in the input.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)
            computed = dask.compute(*lazy.values(), scheduler="threads")
        assert src.made == 10  # each chunk once, shared by every result
        eager = {n: getattr(vm, n)(x) for n in FUNCS}
        eager["hypot"] = vm.hypot(x, y)
        eager["nexttoward"] = vm.nexttoward(x, y.astype(np.longdouble))
    for name, got in zip(lazy, computed):
        assert got.dtype == eager[name].dtype
        assert bits(got).tolist() == bits(eager[name]).tolist(), name


def test_dask_distributed_worker_processes_identical():
    distributed = pytest.importorskip("distributed")
    x = inputs(100_000, seed=7)
    y = np.random.default_rng(8).uniform(-30, 30, len(x))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  dashboard_address=None, host="127.0.0.1") as cluster, \
            distributed.Client(cluster) as client:
        dx = da.from_array(x, chunks=10_000)
        dy = da.from_array(y, chunks=10_000)
        lazy = [getattr(vm, n)(dx) for n in FUNCS] + [vm.hypot(dx, dy)]
        computed = client.compute(lazy, sync=True)
        # The chunks ran in the workers, which are other processes.
        pids = client.run(lambda: __import__("os").getpid())
        assert len(pids) == 2 and __import__("os").getpid() not in pids.values()
    with np.errstate(all="ignore"):
        eager = [getattr(vm, n)(x) for n in FUNCS] + [vm.hypot(x, y)]
    for name, got, want in zip(FUNCS + ["hypot"], computed, eager):
        assert bits(got).tolist() == bits(want).tolist(), name
