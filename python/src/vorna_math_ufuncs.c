/*
 * The NumPy ufuncs of vorna_math: each one calls the library's export on
 * every element, so that an array gets the same bits as the C calls, and
 * turns the errno of each call into NumPy's floating-point status.
 *
 * Two tables describe everything. The ufunc table has one row per ufunc
 * (name, arity, reduction identity, how its ERANGE reads); the loop table
 * has one row per typed loop (the ufunc it belongs to, its NumPy types, the
 * inner loop of its C signature and the export it calls). Each ufunc has a
 * float32, a float64 and a long double loop, calling the float, double and
 * long double export of the same name; lgamma has a second ufunc, lgamma_r,
 * with the sign of the gamma function as a second output.
 *
 * The inner loops need no Python API, so NumPy's iterator releases the GIL
 * around them (its NPY_BEGIN_THREADS, taken for every loop of a non-object
 * type); they must not take or drop it themselves.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/npy_math.h>
#include <numpy/ufuncobject.h>

#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <math.h>
#include <string.h>

#include "vorna/math_c99.h"
#include "vorna_math_docs.h"

/* The NumPy floating-point errors a call can raise, as bits. */
enum { KIND_INVALID = 1, KIND_OVERFLOW = 2, KIND_UNDERFLOW = 4 };

/* How a ufunc's ERANGE reads. */
enum erange_reading {
  /* By the result: infinite is an overflow, zero or subnormal an underflow,
   * anything else (a NaN, a finite fallback) an invalid operation. */
  ERANGE_BY_RESULT,
  /* Always invalid: the rounding functions' ERANGE says that the argument has
   * no integral value in the result type, and the result is the type's
   * largest value of the argument's sign, not an overflowed infinity. */
  ERANGE_INVALID
};

/* The error an element's errno and result stand for; `tiny` is the least
 * normal value of the result's type, below which an ERANGE result is an
 * underflow. Every result converts to long double exactly. */
static unsigned error_kind(int err, long double result, long double tiny,
                           enum erange_reading reading) {
  if (err != ERANGE || reading == ERANGE_INVALID) return KIND_INVALID;
  if (isinf(result)) return KIND_OVERFLOW;
  if (result == 0.0L || fabsl(result) < tiny) return KIND_UNDERFLOW;
  return KIND_INVALID;
}

union export_fn {
  float (*f_f)(float);
  float (*f_ff)(float, float);
  float (*f_fld)(float, long double);
  long (*l_f)(float);
  long long (*ll_f)(float);
  float (*f_fpi)(float, int*);
  double (*d_d)(double);
  double (*d_dd)(double, double);
  double (*d_dld)(double, long double);
  long (*l_d)(double);
  long long (*ll_d)(double);
  double (*d_dpi)(double, int*);
  long double (*ld_ld)(long double);
  long double (*ld_ldld)(long double, long double);
  long (*l_ld)(long double);
  long long (*ll_ld)(long double);
  long double (*ld_ldpi)(long double, int*);
};

struct ufunc_row;

struct loop_row {
  const char* ufunc;
  char types[3]; /* inputs, then the outputs */
  PyUFuncGenericFunction loop;
  union export_fn fn;
  const struct ufunc_row* owner; /* filled at import */
};

struct ufunc_row {
  const char* name;
  int nin, nout;
  int identity; /* PyUFunc_None, PyUFunc_Zero, PyUFunc_ReorderableNone */
  enum erange_reading erange;
  const char* doc;
};

/*
 * What every inner loop does around its elements. The caller's errno and the
 * processor's exception flags are kept: the library's internal arithmetic may
 * raise flags (an inexact step, an intermediate that underflows harmlessly)
 * that are not errors of the call, and the one report of an element is its
 * errno. After the elements the flags are put back as NumPy left them and the
 * errors found are raised through NumPy's own setters, which NumPy reads
 * after the loop to apply np.errstate.
 */
struct loop_state {
  fexcept_t flags;
  int caller_errno;
  unsigned kinds;
};

static void loop_begin(struct loop_state* s) {
  fegetexceptflag(&s->flags, FE_ALL_EXCEPT);
  s->caller_errno = errno;
  s->kinds = 0;
}

static void loop_end(const struct loop_state* s) {
  fesetexceptflag(&s->flags, FE_ALL_EXCEPT);
  errno = s->caller_errno;
  if (s->kinds & KIND_INVALID) npy_set_floatstatus_invalid();
  if (s->kinds & KIND_OVERFLOW) npy_set_floatstatus_overflow();
  if (s->kinds & KIND_UNDERFLOW) npy_set_floatstatus_underflow();
}

/*
 * One inner loop per C signature. errno is cleared before each call (the
 * library sets it on an error and never clears it) and read after it; its
 * address is the thread's and taken once, as are the export, the pointers
 * and the strides, which the opaque call would otherwise make the compiler
 * load again at every element. In a reduction NumPy passes the output as
 * the first input with the same (zero) stride, which these loops read again
 * at every element after writing it. `tiny` is the least normal value of
 * the result type (0 for the integer results, which never underflow).
 */
#define VORNA_INNER_LOOP(sig, nin, in_decl, call, out_type, tiny)                                \
  static void loop_##sig(char** args, npy_intp const* dims, npy_intp const* steps, void* data) { \
    const struct loop_row* row = data;                                                           \
    const union export_fn fn = row->fn;                                                          \
    const enum erange_reading reading = row->owner->erange;                                      \
    const npy_intp n = dims[0];                                                                  \
    char *a0 = args[0], *a1 = args[(nin)-1], *out = args[nin];                                   \
    const npy_intp s0 = steps[0], s1 = steps[(nin)-1], so = steps[nin];                          \
    int* err = &errno;                                                                           \
    struct loop_state s;                                                                         \
    loop_begin(&s);                                                                              \
    for (npy_intp i = 0; i < n; i++, a0 += s0, a1 += s1, out += so) {                            \
      in_decl;                                                                                   \
      *err = 0;                                                                                  \
      out_type r = call;                                                                         \
      if (*err) s.kinds |= error_kind(*err, r, tiny, reading);                                   \
      *(out_type*)out = r;                                                                       \
    }                                                                                            \
    (void)a1;                                                                                    \
    loop_end(&s);                                                                                \
  }

/* lgamma_r: one input, the value and the sign of gamma (an int32 array). */
#define VORNA_SIGN_LOOP(sig, type, tiny)                                                         \
  static void loop_##sig(char** args, npy_intp const* dims, npy_intp const* steps, void* data) { \
    const struct loop_row* row = data;                                                           \
    const union export_fn fn = row->fn;                                                          \
    const enum erange_reading reading = row->owner->erange;                                      \
    const npy_intp n = dims[0];                                                                  \
    char *a0 = args[0], *out = args[1], *sign = args[2];                                         \
    const npy_intp s0 = steps[0], so = steps[1], ss = steps[2];                                  \
    int* err = &errno;                                                                           \
    struct loop_state s;                                                                         \
    loop_begin(&s);                                                                              \
    for (npy_intp i = 0; i < n; i++, a0 += s0, out += so, sign += ss) {                          \
      const type x = *(const type*)a0;                                                           \
      int g = 1;                                                                                 \
      *err = 0;                                                                                  \
      const type r = fn.sig(x, &g);                                                              \
      if (*err) s.kinds |= error_kind(*err, r, tiny, reading);                                   \
      *(type*)out = r;                                                                           \
      *(npy_int32*)sign = (npy_int32)g;                                                          \
    }                                                                                            \
    loop_end(&s);                                                                                \
  }

#define X(type) type x = *(const type*)a0
#define Y(type) type y = *(const type*)a1

VORNA_INNER_LOOP(f_f, 1, X(float), fn.f_f(x), float, FLT_MIN)
VORNA_INNER_LOOP(f_ff, 2, X(float); Y(float), fn.f_ff(x, y), float, FLT_MIN)
VORNA_INNER_LOOP(f_fld, 2, X(float); Y(npy_longdouble), fn.f_fld(x, y), float, FLT_MIN)
VORNA_INNER_LOOP(l_f, 1, X(float), (npy_int64)fn.l_f(x), npy_int64, 0.0L)
VORNA_INNER_LOOP(ll_f, 1, X(float), (npy_int64)fn.ll_f(x), npy_int64, 0.0L)
VORNA_INNER_LOOP(d_d, 1, X(double), fn.d_d(x), double, DBL_MIN)
VORNA_INNER_LOOP(d_dd, 2, X(double); Y(double), fn.d_dd(x, y), double, DBL_MIN)
VORNA_INNER_LOOP(d_dld, 2, X(double); Y(npy_longdouble), fn.d_dld(x, y), double, DBL_MIN)
VORNA_INNER_LOOP(l_d, 1, X(double), (npy_int64)fn.l_d(x), npy_int64, 0.0L)
VORNA_INNER_LOOP(ll_d, 1, X(double), (npy_int64)fn.ll_d(x), npy_int64, 0.0L)
VORNA_INNER_LOOP(ld_ld, 1, X(npy_longdouble), fn.ld_ld(x), npy_longdouble, LDBL_MIN)
VORNA_INNER_LOOP(ld_ldld, 2, X(npy_longdouble);
                 Y(npy_longdouble), fn.ld_ldld(x, y), npy_longdouble, LDBL_MIN)
VORNA_INNER_LOOP(l_ld, 1, X(npy_longdouble), (npy_int64)fn.l_ld(x), npy_int64, 0.0L)
VORNA_INNER_LOOP(ll_ld, 1, X(npy_longdouble), (npy_int64)fn.ll_ld(x), npy_int64, 0.0L)
VORNA_SIGN_LOOP(f_fpi, float, FLT_MIN)
VORNA_SIGN_LOOP(d_dpi, double, DBL_MIN)
VORNA_SIGN_LOOP(ld_ldpi, npy_longdouble, LDBL_MIN)

#undef X
#undef Y
#undef VORNA_INNER_LOOP
#undef VORNA_SIGN_LOOP

#define F NPY_FLOAT
#define D NPY_DOUBLE
#define G NPY_LONGDOUBLE
#define I32 NPY_INT32
#define I64 NPY_INT64

/*
 * hypot(0, y) is |y| for every y, so 0 is its identity: a reduction of one
 * element gives the element's magnitude, as the hypotenuse of one side.
 * fmax and fmin have none: their only candidates, -inf and +inf, would turn
 * a reduction of NaNs alone into an infinity instead of NaN. All three give
 * the same result in any order of their arguments' pairs only up to rounding
 * (hypot) or exactly (fmax, fmin); NumPy reduces along an axis in order, so
 * the result of a reduction depends on the array alone.
 */
static const struct ufunc_row ufunc_table[] = {
    {"acosh", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_acosh},
    {"asinh", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_asinh},
    {"atanh", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_atanh},
    {"cbrt", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_cbrt},
    {"copysign", 2, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_copysign},
    {"erf", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_erf},
    {"erfc", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_erfc},
    {"expm1", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_expm1},
    {"fmax", 2, 1, PyUFunc_ReorderableNone, ERANGE_BY_RESULT, vorna_doc_fmax},
    {"fmin", 2, 1, PyUFunc_ReorderableNone, ERANGE_BY_RESULT, vorna_doc_fmin},
    {"hypot", 2, 1, PyUFunc_Zero, ERANGE_BY_RESULT, vorna_doc_hypot},
    {"lgamma", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_lgamma},
    {"lgamma_r", 1, 2, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_lgamma_r},
    {"llround", 1, 1, PyUFunc_None, ERANGE_INVALID, vorna_doc_llround},
    {"log1p", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_log1p},
    {"lround", 1, 1, PyUFunc_None, ERANGE_INVALID, vorna_doc_lround},
    {"nextafter", 2, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_nextafter},
    {"nexttoward", 2, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_nexttoward},
    {"round", 1, 1, PyUFunc_None, ERANGE_INVALID, vorna_doc_round},
    {"tgamma", 1, 1, PyUFunc_None, ERANGE_BY_RESULT, vorna_doc_tgamma},
    {"trunc", 1, 1, PyUFunc_None, ERANGE_INVALID, vorna_doc_trunc},
};

/*
 * The loops of a ufunc stand in the order NumPy tries them for its inputs:
 * float32, float64, long double, so that each type keeps its own (and the
 * integers that float32 holds exactly, int8 and int16, take the float32
 * loop, as they do in NumPy's own ufuncs). The three rows of a function call
 * its float, double and long double exports; the macros name them.
 */
#define TYPES(...) \
  { __VA_ARGS__ }
#define ROWS(name, tf, td, tg, sf, sd, sg, fn_f, fn_d, fn_g) \
  {#name, TYPES tf, loop_##sf, {.sf = fn_f}, NULL},          \
      {#name, TYPES td, loop_##sd, {.sd = fn_d}, NULL}, {    \
#name, TYPES tg, loop_##sg, {.sg = fn_g }, NULL          \
  }
#define UNARY(name)                                                                  \
  ROWS(name, (F, F), (D, D), (G, G), f_f, d_d, ld_ld, vorna_##name##f, vorna_##name, \
       vorna_##name##l)
#define BINARY(name)                                                                              \
  ROWS(name, (F, F, F), (D, D, D), (G, G, G), f_ff, d_dd, ld_ldld, vorna_##name##f, vorna_##name, \
       vorna_##name##l)
static struct loop_row loop_table[] = {
    UNARY(acosh),
    UNARY(asinh),
    UNARY(atanh),
    UNARY(cbrt),
    BINARY(copysign),
    UNARY(erf),
    UNARY(erfc),
    UNARY(expm1),
    BINARY(fmax),
    BINARY(fmin),
    BINARY(hypot),
    UNARY(lgamma),
    ROWS(lgamma_r, (F, F, I32), (D, D, I32), (G, G, I32), f_fpi, d_dpi, ld_ldpi, vorna_lgammaf_r,
         vorna_lgamma_r, vorna_lgammal_r),
    ROWS(llround, (F, I64), (D, I64), (G, I64), ll_f, ll_d, ll_ld, vorna_llroundf, vorna_llround,
         vorna_llroundl),
    UNARY(log1p),
    ROWS(lround, (F, I64), (D, I64), (G, I64), l_f, l_d, l_ld, vorna_lroundf, vorna_lround,
         vorna_lroundl),
    BINARY(nextafter),
    ROWS(nexttoward, (F, G, F), (D, G, D), (G, G, G), f_fld, d_dld, ld_ldld, vorna_nexttowardf,
         vorna_nexttoward, vorna_nexttowardl),
    UNARY(round),
    UNARY(tgamma),
    UNARY(trunc),
};
#undef ROWS
#undef TYPES
#undef UNARY
#undef BINARY

#undef F
#undef D
#undef G
#undef I32
#undef I64

#define N_UFUNCS (sizeof ufunc_table / sizeof ufunc_table[0])
#define N_LOOPS (sizeof loop_table / sizeof loop_table[0])

/* NumPy keeps pointers into these for the life of the ufuncs: each ufunc's
 * loops stand together, and its type array is packed nin + nout entries a loop. */
static PyUFuncGenericFunction loop_functions[N_LOOPS];
static void* loop_data[N_LOOPS];
static char loop_types[N_LOOPS * 3];

struct fill {
  size_t loops, types; /* entries used so far */
};

/* Makes one ufunc from the rows of the loop table that name it. */
static PyObject* make_ufunc(const struct ufunc_row* u, struct fill* used) {
  const size_t first = used->loops, first_type = used->types;
  for (size_t k = 0; k < N_LOOPS; k++) {
    struct loop_row* row = &loop_table[k];
    if (strcmp(row->ufunc, u->name) != 0) continue;
    row->owner = u;
    loop_functions[used->loops] = row->loop;
    loop_data[used->loops] = row;
    used->loops++;
    memcpy(loop_types + used->types, row->types, (size_t)(u->nin + u->nout));
    used->types += (size_t)(u->nin + u->nout);
  }
  if (used->loops == first) {
    PyErr_Format(PyExc_SystemError, "vorna_math: no loop for %s", u->name);
    return NULL;
  }
  return PyUFunc_FromFuncAndData(loop_functions + first, loop_data + first, loop_types + first_type,
                                 (int)(used->loops - first), u->nin, u->nout, u->identity, u->name,
                                 u->doc, 0);
}

static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "vorna_math._ufuncs",
    "The library's C functions as NumPy ufuncs, with its bits and error contract.", -1, NULL};

PyMODINIT_FUNC PyInit__ufuncs(void) {
  PyObject* m = PyModule_Create(&module_def);
  if (m == NULL) return NULL;
  import_array();
  import_umath();
  struct fill used = {0, 0};
  for (size_t k = 0; k < N_UFUNCS; k++) {
    PyObject* f = make_ufunc(&ufunc_table[k], &used);
    if (f == NULL || PyModule_AddObject(m, ufunc_table[k].name, f) < 0) {
      Py_XDECREF(f);
      Py_DECREF(m);
      return NULL;
    }
  }
  if (PyModule_AddStringConstant(m, "library_version", VORNA_MATH_C99_VERSION_STRING) < 0) {
    Py_DECREF(m);
    return NULL;
  }
  return m;
}
