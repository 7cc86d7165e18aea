/* State storage of the generated C, for velc's tests only. A storage
   keeps packed objects once each: storing an object whose packed bytes
   are already there gives the key it got the first time. Keys count from
   1; 0 is no object. */
#ifndef VELC_TEST_STORE_H
#define VELC_TEST_STORE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velmor.h"

/* ---- MurmurHash3, x86 32-bit variant -------------------------------- */

static inline uint32_t vrt_rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

static inline uint32_t vrt_fmix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

/* Writes the 4-byte hash of the `len` bytes at `data` to `out`. */
static inline void MurmurHash3_x86_32(const void *data, int len, uint32_t seed, void *out) {
  const unsigned char *bytes = (const unsigned char *)data;
  const int blocks = len / 4;
  const uint32_t c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
  uint32_t h = seed, k;
  int i;
  for (i = 0; i < blocks; i++) {
    memcpy(&k, bytes + 4 * i, 4);
    k *= c1;
    k = vrt_rotl32(k, 15);
    k *= c2;
    h ^= k;
    h = vrt_rotl32(h, 13);
    h = h * 5 + 0xe6546b64u;
  }
  {
    const unsigned char *tail = bytes + 4 * blocks;
    k = 0;
    switch (len & 3) {
      case 3: k ^= (uint32_t)tail[2] << 16; /* fall through */
      case 2: k ^= (uint32_t)tail[1] << 8;  /* fall through */
      case 1:
        k ^= tail[0];
        k *= c1;
        k = vrt_rotl32(k, 15);
        k *= c2;
        h ^= k;
    }
  }
  h ^= (uint32_t)len;
  h = vrt_fmix32(h);
  memcpy(out, &h, 4);
}

/* ---- storages ---------------------------------------------------------- */

typedef int (*vrt_compare_fn)(const void *, const void *);
typedef void (*vrt_pack_fn)(void *, char *);
typedef void (*vrt_unpack_fn)(void *, char *);
typedef size_t (*vrt_size_fn)(char *);

typedef struct vrt_storage {
  size_t object_size;
  vrt_compare_fn compare;
  vrt_pack_fn pack_with_size;
  vrt_unpack_fn unpack_with_size;
  vrt_size_fn size_of;
  char **entries;  /* entries[k - 1]: the packed bytes of key k */
  size_t *lengths;
  size_t count, capacity;
  key *slots;      /* open addressing over the hashes; 0 is free */
  size_t slot_count;
  char *buffer;    /* where an object is packed before it is looked up */
  size_t buffer_size;
  void *object;    /* the object lookup_data hands out */
} storage_t;

static inline uint32_t vrt_hash(const char *data, size_t len) {
  uint32_t h;
  MurmurHash3_x86_32(data, (int)len, 7, &h);
  return h;
}

static inline void *vrt_alloc(size_t n) {
  void *p = calloc(1, n ? n : 1);
  if (!p) {
    fprintf(stderr, "store.h: out of memory\n");
    exit(2);
  }
  return p;
}

__attribute__((unused)) static void open_storage(void) {}

/* The generated functions take the generated structures; the storage
   calls them through their untyped shape. */
#define init_storage(size, compare, pack, unpack, size_of)                     \
  vrt_init_storage((size), (vrt_compare_fn)(compare), (vrt_pack_fn)(pack),     \
                   (vrt_unpack_fn)(unpack), (vrt_size_fn)(size_of))

__attribute__((unused)) static storage_t vrt_init_storage(size_t size, vrt_compare_fn compare,
                                                        vrt_pack_fn pack, vrt_unpack_fn unpack,
                                                        vrt_size_fn size_of) {
  storage_t s;
  memset(&s, 0, sizeof s);
  s.object_size = size;
  s.compare = compare;
  s.pack_with_size = pack;
  s.unpack_with_size = unpack;
  s.size_of = size_of;
  /* a packed object is at most its size and 8 bytes of hash and prefix;
     the margin covers keys wider than the members they stand for */
  s.buffer_size = 2 * size + 64;
  s.buffer = (char *)vrt_alloc(s.buffer_size);
  s.object = vrt_alloc(size);
  s.slot_count = 1024;
  s.slots = (key *)vrt_alloc(s.slot_count * sizeof(key));
  return s;
}

static inline void vrt_grow_slots(storage_t *st) {
  size_t n = st->slot_count * 2, i;
  key *slots = (key *)vrt_alloc(n * sizeof(key));
  for (i = 0; i < st->count; i++) {
    size_t j = vrt_hash(st->entries[i], st->lengths[i]) & (n - 1);
    while (slots[j]) j = (j + 1) & (n - 1);
    slots[j] = (key)(i + 1);
  }
  free(st->slots);
  st->slots = slots;
  st->slot_count = n;
}

__attribute__((unused, noinline)) static key store_data(storage_t *st, void *object) {
  size_t len, j;
  memset(st->buffer, 0, st->buffer_size);
  st->pack_with_size(object, st->buffer);
  len = st->size_of(st->buffer);
  if (len == 0 || len > st->buffer_size) {
    fprintf(stderr, "store.h: packed size %zu outside 1..%zu\n", len, st->buffer_size);
    exit(2);
  }
  j = vrt_hash(st->buffer, len) & (st->slot_count - 1);
  while (st->slots[j]) {
    key k = st->slots[j];
    if (st->lengths[k - 1] == len && memcmp(st->entries[k - 1], st->buffer, len) == 0) return k;
    j = (j + 1) & (st->slot_count - 1);
  }
  if (st->count == st->capacity) {
    st->capacity = st->capacity ? 2 * st->capacity : 256;
    st->entries = (char **)realloc(st->entries, st->capacity * sizeof(char *));
    st->lengths = (size_t *)realloc(st->lengths, st->capacity * sizeof(size_t));
    if (!st->entries || !st->lengths) {
      fprintf(stderr, "store.h: out of memory\n");
      exit(2);
    }
  }
  st->entries[st->count] = (char *)vrt_alloc(len);
  memcpy(st->entries[st->count], st->buffer, len);
  st->lengths[st->count] = len;
  st->count++;
  st->slots[j] = (key)st->count;
  if (2 * st->count > st->slot_count) vrt_grow_slots(st);
  return (key)st->count;
}

/* The unpacked object, valid until the next lookup in this storage. */
__attribute__((unused, noinline)) static void *lookup_data(storage_t *st, key k) {
  if (k < 1 || (size_t)k > st->count) {
    fprintf(stderr, "store.h: no object has key %ld\n", (long)k);
    exit(2);
  }
  memset(st->object, 0, st->object_size);
  st->unpack_with_size(st->object, st->entries[k - 1]);
  return st->object;
}

/* A shared member: stored in its own storage, its key packed in place. */
__attribute__((unused)) static size_t pack_key(storage_t *st, void *object, char *data) {
  int64_t k = (int64_t)store_data(st, object);
  memcpy(data, &k, sizeof k);
  return sizeof k;
}

__attribute__((unused)) static size_t unpack_key(storage_t *st, void *object, char *data) {
  int64_t k;
  memcpy(&k, data, sizeof k);
  memcpy(object, lookup_data(st, (key)k), st->object_size);
  return sizeof k;
}

__attribute__((unused)) static int finalize_storage(const char *label, int debug, storage_t *st) {
  size_t i;
  if (debug) fprintf(stderr, "storage %s: %zu objects\n", label, st->count);
  for (i = 0; i < st->count; i++) free(st->entries[i]);
  free(st->entries);
  free(st->lengths);
  free(st->slots);
  free(st->buffer);
  free(st->object);
  memset(st, 0, sizeof *st);
  return 0;
}

__attribute__((unused)) static int close_storage(int debug) {
  (void)debug;
  return 0;
}

#endif
