/* Scalar serialisers of the generated C, for velc's tests only. Each
   writes or reads its value at `data` in native byte order and returns
   the number of bytes it used. */
#ifndef VELC_TEST_PACK_H
#define VELC_TEST_PACK_H

#include <stddef.h>
#include <string.h>

#include "velmor.h"

#define VRT_SERIALISER(name, T)                                                \
  static inline size_t pack_##name(T v, char *data) {                          \
    memcpy(data, &v, sizeof(T));                                               \
    return sizeof(T);                                                          \
  }                                                                            \
  static inline size_t unpack_##name(T *p, char *data) {                       \
    memcpy(p, data, sizeof(T));                                                \
    return sizeof(T);                                                          \
  }

/* A boolean takes one byte, whatever the width of bool. */
static inline size_t pack_bool(bool v, char *data) {
  data[0] = v ? 1 : 0;
  return 1;
}
static inline size_t unpack_bool(bool *p, char *data) {
  *p = data[0] != 0;
  return 1;
}

VRT_SERIALISER(char, signed char)
VRT_SERIALISER(unsigned_char, unsigned char)
VRT_SERIALISER(short, short)
VRT_SERIALISER(unsigned_short, unsigned short)
VRT_SERIALISER(int, int)
VRT_SERIALISER(unsigned_int, unsigned int)

#undef VRT_SERIALISER

#endif
