/* Run-time header of the generated C, for velc's tests only: never
   installed, never written by velc. It gives the generated code its
   types, print macros, checked arithmetic, queue macros and failure
   exits, and records a failure where velc-explore can read it. */
#ifndef VELC_TEST_VELMOR_H
#define VELC_TEST_VELMOR_H

#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

typedef int bool;
typedef long key; /* 0 is no state */

/* ---- failures ------------------------------------------------------ */

/* What a failing transition function left behind. */
enum vrt_failure_kind {
  VRT_NO_FAILURE = 0,
  VRT_ASSERTION,    /* number: the assertion */
  VRT_MATCH,        /* number: the function's line */
  VRT_RANGE,        /* a result outside its type */
  VRT_DIVISION,     /* division or modulo by zero */
  VRT_QUEUE_EMPTY,
  VRT_QUEUE_FULL,
  VRT_CALL          /* a call recorded a failure: kept as it was */
};

struct vrt_failure {
  int kind;
  int number;
};

/* One record per loaded object: velc-explore reads and clears it. */
__attribute__((weak)) struct vrt_failure vrt_failure_record;

__attribute__((weak, unused)) int vrt_failure_kind(void) { return vrt_failure_record.kind; }
__attribute__((weak, unused)) int vrt_failure_number(void) { return vrt_failure_record.number; }
__attribute__((weak, unused)) void vrt_clear_failure(void) {
  vrt_failure_record.kind = VRT_NO_FAILURE;
  vrt_failure_record.number = 0;
}

/* The first failure wins: an outer exit keeps the inner cause. */
static inline void vrt_fail(int kind, int number) {
  if (vrt_failure_record.kind == VRT_NO_FAILURE) {
    vrt_failure_record.kind = kind;
    vrt_failure_record.number = number;
  }
}

#define VLM_ASSERT(n) ({ vrt_fail(VRT_ASSERTION, (n)); goto error; 0; })
#define MATCHERROR(n) do { vrt_fail(VRT_MATCH, (n)); goto error; } while (0)

/* The call is made once; a failure it recorded leaves the caller too. */
#define CALLFUN(T, call)                                          \
  ({                                                              \
    T vrt_result_ = (call);                                       \
    if (vrt_failure_record.kind != VRT_NO_FAILURE) goto error;    \
    vrt_result_;                                                  \
  })

/* ---- checked arithmetic ------------------------------------------ */

/* Rounds toward minus infinity, as the compile-time evaluation does. */
static inline long long vrt_div(long long a, long long b) {
  long long q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) q -= 1;
  return q;
}

/* Takes the sign of the divisor. */
static inline long long vrt_mod(long long a, long long b) {
  long long r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

/* Every operand is evaluated once, in 64 bits, then checked against
   [lo, hi]; results of 32-bit operands never overflow 64 bits. */
#define VRT_CHECKED(expr, lo, hi)                                              \
  ({                                                                           \
    long long vrt_v_ = (expr);                                                 \
    if (vrt_v_ < (long long)(lo) || vrt_v_ > (long long)(hi)) {                \
      vrt_fail(VRT_RANGE, 0);                                                  \
      goto error;                                                              \
    }                                                                          \
    (int)vrt_v_;                                                               \
  })

#define VRT_BINARY(a, b, op, lo, hi)                                           \
  ({                                                                           \
    long long vrt_a_ = (a);                                                    \
    long long vrt_b_ = (b);                                                    \
    VRT_CHECKED(vrt_a_ op vrt_b_, lo, hi);                                     \
  })

#define VRT_DIVIDING(a, b, fn, lo, hi)                                         \
  ({                                                                           \
    long long vrt_a_ = (a);                                                    \
    long long vrt_b_ = (b);                                                    \
    if (vrt_b_ == 0) {                                                         \
      vrt_fail(VRT_DIVISION, 0);                                               \
      goto error;                                                              \
    }                                                                          \
    VRT_CHECKED(fn(vrt_a_, vrt_b_), lo, hi);                                   \
  })

#define ADDI(a, b, lo, hi) VRT_BINARY(a, b, +, lo, hi)
#define SUBI(a, b, lo, hi) VRT_BINARY(a, b, -, lo, hi)
#define MULI(a, b, lo, hi) VRT_BINARY(a, b, *, lo, hi)
#define DIVI(a, b, lo, hi) VRT_DIVIDING(a, b, vrt_div, lo, hi)
#define MODI(a, b, lo, hi) VRT_DIVIDING(a, b, vrt_mod, lo, hi)
#define MINUSI(a, lo, hi) VRT_CHECKED(-(long long)(a), lo, hi)
#define COERCEI(a, lo, hi) VRT_CHECKED((long long)(a), lo, hi)

#define ADDN(a, b) ADDI(a, b, 0, INT_MAX)
#define SUBN(a, b) SUBI(a, b, 0, INT_MAX)
#define MULN(a, b) MULI(a, b, 0, INT_MAX)
#define DIVN(a, b) DIVI(a, b, 0, INT_MAX)
#define MODN(a, b) MODI(a, b, 0, INT_MAX)
#define MINUSN(a) MINUSI(a, 0, INT_MAX)
#define COERCEN(a) COERCEI(a, 0, INT_MAX)

/* ---- queues ---------------------------------------------------------
   The front of a queue is its last stored element, at[len-1], as in the
   initial values that velc writes: append adds at the front, enqueue at
   the back (at[0]), dequeue drops the front. The source queue is copied
   before the target is written, so the target may be the source. */

#define LENGTH(q) ((int)(q).len)
#define EMPTY(q) ((q).len == 0)
#define FULL(q, c) ((q).len >= (unsigned)(c))

#define FIRST(q)                                                               \
  ({                                                                           \
    __typeof__(q) vrt_q_ = (q);                                                \
    if (vrt_q_.len == 0) {                                                     \
      vrt_fail(VRT_QUEUE_EMPTY, 0);                                            \
      goto error;                                                              \
    }                                                                          \
    vrt_q_.at[vrt_q_.len - 1];                                                 \
  })

#define DEQUEUE(t, q)                                                          \
  do {                                                                         \
    __typeof__(q) vrt_q_ = (q);                                                \
    if (vrt_q_.len == 0) {                                                     \
      vrt_fail(VRT_QUEUE_EMPTY, 0);                                            \
      goto error;                                                              \
    }                                                                          \
    vrt_q_.len -= 1;                                                           \
    memset(&vrt_q_.at[vrt_q_.len], 0, sizeof vrt_q_.at[0]);                    \
    (t) = vrt_q_;                                                              \
  } while (0)

#define APPEND(t, q, e, c)                                                     \
  do {                                                                         \
    __typeof__(q) vrt_q_ = (q);                                                \
    __typeof__(vrt_q_.at[0]) vrt_e_ = (e);                                     \
    if (vrt_q_.len >= (unsigned)(c)) {                                         \
      vrt_fail(VRT_QUEUE_FULL, 0);                                             \
      goto error;                                                              \
    }                                                                          \
    vrt_q_.at[vrt_q_.len] = vrt_e_;                                            \
    vrt_q_.len += 1;                                                           \
    (t) = vrt_q_;                                                              \
  } while (0)

#define ENQUEUE(t, q, e, c)                                                    \
  do {                                                                         \
    __typeof__(q) vrt_q_ = (q);                                                \
    __typeof__(vrt_q_.at[0]) vrt_e_ = (e);                                     \
    unsigned vrt_i_;                                                           \
    if (vrt_q_.len >= (unsigned)(c)) {                                         \
      vrt_fail(VRT_QUEUE_FULL, 0);                                             \
      goto error;                                                              \
    }                                                                          \
    for (vrt_i_ = vrt_q_.len; vrt_i_ > 0; vrt_i_--)                            \
      vrt_q_.at[vrt_i_] = vrt_q_.at[vrt_i_ - 1];                               \
    vrt_q_.at[0] = vrt_e_;                                                     \
    vrt_q_.len += 1;                                                           \
    (t) = vrt_q_;                                                              \
  } while (0)

/* ---- printing -------------------------------------------------------
   The print functions of the generated code write into their `buff`,
   which they advance, while the file's `avail` counts the room left; a
   piece that does not fit is not written but still counted, so avail
   goes below 0 and the printer reports the overflow. */

struct vrt_map3 {
  const char *l, *r, *s;
};

struct pmap {
  struct {
    const char *l, *r, *s, *b;
  } r;                  /* records: open, close, separator, binder */
  struct vrt_map3 a, q; /* arrays and queues */
  struct {
    const char *l, *r, *b;
  } c;                  /* constructors with an argument */
  int n;                /* names in double quotes */
};

static const struct pmap vlmPmap __attribute__((unused)) = {
    {"{", "}", ", ", " = "}, {"[", "]", ", "}, {"{|", "|}", ", "}, {"", ")", " ("}, 0};
static const struct pmap jsonPmap __attribute__((unused)) = {
    {"{", "}", ", ", ": "}, {"[", "]", ", "}, {"[", "]", ", "}, {"{", "}", ": "}, 1};

/* Out of line, so that a printer of many fields stays small. */
__attribute__((noinline, unused)) static void vrt_put(char **buff, int *avail, const char *text, int len) {
  if (*avail >= len) {
    memcpy(*buff, text, (size_t)len);
    *buff += len;
    **buff = 0;
  }
  *avail -= len;
}

__attribute__((noinline, unused)) static void vrt_put_name(char **buff, int *avail, int len, int quoted, const char *name) {
  if (quoted) vrt_put(buff, avail, "\"", 1);
  vrt_put(buff, avail, name, len);
  if (quoted) vrt_put(buff, avail, "\"", 1);
}

#define PUTS(s) vrt_put(&buff, &avail, (s), (int)strlen(s))
#define PUTN(len, quoted, name) vrt_put_name(&buff, &avail, (len), (quoted), (name))
#define PUTV(fmt, val)                                                         \
  do {                                                                         \
    snprintf(tmpbuff, sizeof tmpbuff, fmt, val);                               \
    PUTS(tmpbuff);                                                             \
  } while (0)

#endif
