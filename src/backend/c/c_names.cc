/*
 * Turns Velmor names into C names that meet no keyword, header name or name of the generated file.
 * Ordinary names pass through cName or printCName, which add an underscore when the stem is taken;
 * externs keep their names, so externNameClashes can only report a conflict. CNames decides once,
 * from the structure table and the identifiers in use, which constructors must carry the name of
 * their structure, and constant applies that decision. To find the structure of a type that is not
 * yet named, structNameOf rebuilds the type bottom-up in the form the table holds and searches for
 * it.
 */
#include "backend/c/c_names.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>

namespace velc {

namespace {

// C keywords (C17, C23 and GNU); the few that Velmor shares can never be
// Velmor names, the rest must not reach the C text.
constexpr std::string_view kKeywords[] = {
    "alignas", "alignof",  "asm",      "auto",     "break",         "char",
    "constexpr", "continue", "default", "double",  "enum",          "float",
    "for",     "goto",     "inline",   "long",     "nullptr",       "register",
    "restrict", "short",   "signed",   "sizeof",   "static",        "static_assert",
    "struct",  "switch",   "thread_local", "typedef", "typeof",     "typeof_unqual",
    "unsigned", "void",    "volatile", "bool",     "true",          "false",
};

// What the toolbox headers define, and what the generated file defines at
// file scope besides the per-structure functions.
constexpr std::string_view kToolboxAndGenerated[] = {
    "key", "storage_t", "pmap", "vlmPmap", "jsonPmap", "PUTS", "PUTN", "PUTV",
    "open_storage", "init_storage", "lookup_data", "store_data", "finalize_storage",
    "close_storage", "MurmurHash3_x86_32", "ADDI", "SUBI", "MULI", "DIVI", "MODI",
    "MINUSI", "COERCEI", "ADDN", "SUBN", "MULN", "DIVN", "MODN", "MINUSN", "COERCEN",
    "LENGTH", "EMPTY", "FULL", "FIRST", "DEQUEUE", "APPEND", "ENQUEUE", "VLM_ASSERT",
    "MATCHERROR", "CALLFUN", "SHARE", "lookup", "store", "avail", "tmpbuff",
    "ttsapiversion", "source_info", "sourceinfo", "initial", "final", "transtable",
    "transitions", "independant", "obsnames", "obs_names", "ovalues", "obs_values",
    "sprint_state", "sprint_json_state", "values_storage",
};

// Prefixes of generated functions (compare_r0, pack_with_size_a1, pre_3,
// act_3) and of names the toolbox keeps for itself.
constexpr std::string_view kReservedPrefixes[] = {
    "compare_", "sprint_", "pack_", "unpack_", "size_", "pre_", "act_", "VLM_", "vrt_", "VRT_",
};

// Names of the system headers that the generated file includes (stdlib.h,
// math.h, string.h, stdio.h, stddef.h, with stdint.h for the toolbox) in
// the GNU C dialect, with the compiler's own predefined macros.
constexpr std::string_view kHeaderNames[] = {
    "BIG_ENDIAN", "BUFSIZ", "BYTE_ORDER", "EOF", "EXIT_FAILURE", "EXIT_SUCCESS", "FD_CLR",
    "FD_ISSET", "FD_SET", "FD_SETSIZE", "FD_ZERO", "FILE", "FILENAME_MAX", "FOPEN_MAX",
    "FP_ILOGB0", "FP_ILOGBNAN", "FP_INFINITE", "FP_NAN", "FP_NORMAL", "FP_SUBNORMAL",
    "FP_ZERO", "HUGE_VAL", "HUGE_VALF", "HUGE_VALL", "INFINITY", "INT16_C", "INT16_MAX",
    "INT16_MIN", "INT32_C", "INT32_MAX", "INT32_MIN", "INT64_C", "INT64_MAX", "INT64_MIN",
    "INT8_C", "INT8_MAX", "INT8_MIN", "INTMAX_C", "INTMAX_MAX", "INTMAX_MIN", "INTPTR_MAX",
    "INTPTR_MIN", "INT_FAST16_MAX", "INT_FAST16_MIN", "INT_FAST32_MAX", "INT_FAST32_MIN",
    "INT_FAST64_MAX", "INT_FAST64_MIN", "INT_FAST8_MAX", "INT_FAST8_MIN", "INT_LEAST16_MAX",
    "INT_LEAST16_MIN", "INT_LEAST32_MAX", "INT_LEAST32_MIN", "INT_LEAST64_MAX",
    "INT_LEAST64_MIN", "INT_LEAST8_MAX", "INT_LEAST8_MIN", "LITTLE_ENDIAN", "L_ctermid",
    "L_tmpnam", "MATH_ERREXCEPT", "MATH_ERRNO", "MB_CUR_MAX", "M_1_PI", "M_2_PI",
    "M_2_SQRTPI", "M_E", "M_LN10", "M_LN2", "M_LOG10E", "M_LOG2E", "M_PI", "M_PI_2",
    "M_PI_4", "M_SQRT1_2", "M_SQRT2", "NAN", "NFDBITS", "NULL", "PDP_ENDIAN", "PTRDIFF_MAX",
    "PTRDIFF_MIN", "P_tmpdir", "RAND_MAX", "SEEK_CUR", "SEEK_END", "SEEK_SET",
    "SIG_ATOMIC_MAX", "SIG_ATOMIC_MIN", "SIZE_MAX", "TMP_MAX", "UINT16_C", "UINT16_MAX",
    "UINT32_C", "UINT32_MAX", "UINT64_C", "UINT64_MAX", "UINT8_C", "UINT8_MAX", "UINTMAX_C",
    "UINTMAX_MAX", "UINTPTR_MAX", "UINT_FAST16_MAX", "UINT_FAST32_MAX", "UINT_FAST64_MAX",
    "UINT_FAST8_MAX", "UINT_LEAST16_MAX", "UINT_LEAST32_MAX", "UINT_LEAST64_MAX",
    "UINT_LEAST8_MAX", "WCHAR_MAX", "WCHAR_MIN", "WCONTINUED", "WEXITED", "WEXITSTATUS",
    "WIFCONTINUED", "WIFEXITED", "WIFSIGNALED", "WIFSTOPPED", "WINT_MAX", "WINT_MIN",
    "WNOHANG", "WNOWAIT", "WSTOPPED", "WSTOPSIG", "WTERMSIG", "WUNTRACED", "a64l", "abort",
    "abs", "acos", "acosf", "acosh", "acoshf", "acoshl", "acosl", "aligned_alloc", "alloca",
    "arc4random", "arc4random_buf", "arc4random_uniform", "asin", "asinf", "asinh",
    "asinhf", "asinhl", "asinl", "at_quick_exit", "atan", "atan2", "atan2f", "atan2l",
    "atanf", "atanh", "atanhf", "atanhl", "atanl", "atexit", "atof", "atoi", "atol",
    "atoll", "bcmp", "bcopy", "be16toh", "be32toh", "be64toh", "blkcnt_t", "blksize_t",
    "bsearch", "bzero", "caddr_t", "calloc", "cbrt", "cbrtf", "cbrtl", "ceil", "ceilf",
    "ceill", "clearenv", "clearerr", "clearerr_unlocked", "clock_t", "clockid_t",
    "copysign", "copysignf", "copysignl", "cos", "cosf", "cosh", "coshf", "coshl", "cosl",
    "ctermid", "daddr_t", "dev_t", "div", "div_t", "double_t", "dprintf", "drand48",
    "drand48_r", "drem", "dremf", "dreml", "ecvt", "ecvt_r", "erand48", "erand48_r", "erf",
    "erfc", "erfcf", "erfcl", "erff", "erfl", "errno", "exit", "exp", "exp2", "exp2f",
    "exp2l", "expf", "expl", "explicit_bzero", "expm1", "expm1f", "expm1l", "fabs", "fabsf",
    "fabsl", "fclose", "fcvt", "fcvt_r", "fd_mask", "fd_set", "fdim", "fdimf", "fdiml",
    "fdopen", "feof", "feof_unlocked", "ferror", "ferror_unlocked", "fflush",
    "fflush_unlocked", "ffs", "ffsl", "ffsll", "fgetc", "fgetc_unlocked", "fgetpos",
    "fgets", "fileno", "fileno_unlocked", "finite", "finitef", "finitel", "float_t",
    "flockfile", "floor", "floorf", "floorl", "fma", "fmaf", "fmal", "fmax", "fmaxf",
    "fmaxl", "fmemopen", "fmin", "fminf", "fminl", "fmod", "fmodf", "fmodl", "fopen",
    "fpclassify", "fpos_t", "fprintf", "fputc", "fputc_unlocked", "fputs", "fread",
    "fread_unlocked", "free", "freopen", "frexp", "frexpf", "frexpl", "fsblkcnt_t",
    "fscanf", "fseek", "fseeko", "fsetpos", "fsfilcnt_t", "fsid_t", "ftell", "ftello",
    "ftrylockfile", "funlockfile", "fwrite", "fwrite_unlocked", "gamma", "gammaf", "gammal",
    "gcvt", "getc", "getc_unlocked", "getchar", "getchar_unlocked", "getdelim", "getenv",
    "getline", "getloadavg", "getsubopt", "getw", "gid_t", "htobe16", "htobe32", "htobe64",
    "htole16", "htole32", "htole64", "hypot", "hypotf", "hypotl", "i386", "id_t", "ilogb",
    "ilogbf", "ilogbl", "index", "initstate", "initstate_r", "ino_t", "int16_t", "int32_t",
    "int64_t", "int8_t", "int_fast16_t", "int_fast32_t", "int_fast64_t", "int_fast8_t",
    "int_least16_t", "int_least32_t", "int_least64_t", "int_least8_t", "intmax_t",
    "intptr_t", "isalnum", "isalpha", "isascii", "isblank", "iscntrl", "isdigit",
    "isfinite", "isgraph", "isgreater", "isgreaterequal", "isinf", "isinff", "isinfl",
    "isless", "islessequal", "islessgreater", "islower", "isnan", "isnanf", "isnanl",
    "isnormal", "isprint", "ispunct", "isspace", "isunordered", "isupper", "isxdigit", "j0",
    "j0f", "j0l", "j1", "j1f", "j1l", "jn", "jnf", "jnl", "jrand48", "jrand48_r", "key_t",
    "l64a", "labs", "lcong48", "lcong48_r", "ldexp", "ldexpf", "ldexpl", "ldiv", "ldiv_t",
    "le16toh", "le32toh", "le64toh", "lgamma", "lgamma_r", "lgammaf", "lgammaf_r",
    "lgammal", "lgammal_r", "linux", "llabs", "lldiv", "lldiv_t", "llrint", "llrintf",
    "llrintl", "llround", "llroundf", "llroundl", "locale_t", "loff_t", "log", "log10",
    "log10f", "log10l", "log1p", "log1pf", "log1pl", "log2", "log2f", "log2l", "logb",
    "logbf", "logbl", "logf", "logl", "lrand48", "lrand48_r", "lrint", "lrintf", "lrintl",
    "lround", "lroundf", "lroundl", "main", "malloc", "math_errhandling", "max_align_t",
    "mblen", "mbstowcs", "mbtowc", "memccpy", "memchr", "memcmp", "memcpy", "memmove",
    "memset", "mkdtemp", "mkstemp", "mkstemps", "mktemp", "mode_t", "modf", "modff",
    "modfl", "mrand48", "mrand48_r", "nan", "nanf", "nanl", "nearbyint", "nearbyintf",
    "nearbyintl", "nextafter", "nextafterf", "nextafterl", "nexttoward", "nexttowardf",
    "nexttowardl", "nlink_t", "nrand48", "nrand48_r", "off_t", "offsetof", "on_exit",
    "open_memstream", "pclose", "perror", "pid_t", "popen", "posix_memalign", "pow", "powf",
    "powl", "printf", "pselect", "pthread_attr_t", "pthread_barrier_t",
    "pthread_barrierattr_t", "pthread_cond_t", "pthread_condattr_t", "pthread_key_t",
    "pthread_mutex_t", "pthread_mutexattr_t", "pthread_once_t", "pthread_rwlock_t",
    "pthread_rwlockattr_t", "pthread_spinlock_t", "pthread_t", "ptrdiff_t", "putc",
    "putc_unlocked", "putchar", "putchar_unlocked", "putenv", "puts", "putw", "qecvt",
    "qecvt_r", "qfcvt", "qfcvt_r", "qgcvt", "qsort", "quad_t", "quick_exit", "rand",
    "rand_r", "random", "random_r", "realloc", "reallocarray", "realpath", "register_t",
    "remainder", "remainderf", "remainderl", "remove", "remquo", "remquof", "remquol",
    "rename", "renameat", "rewind", "rindex", "rint", "rintf", "rintl", "round", "roundf",
    "roundl", "rpmatch", "scalb", "scalbf", "scalbl", "scalbln", "scalblnf", "scalblnl",
    "scalbn", "scalbnf", "scalbnl", "scanf", "seed48", "seed48_r", "select", "setbuf",
    "setbuffer", "setenv", "setlinebuf", "setstate", "setstate_r", "setvbuf", "signbit",
    "signgam", "significand", "significandf", "significandl", "sigset_t", "sin", "sinf",
    "sinh", "sinhf", "sinhl", "sinl", "size_t", "snprintf", "sprintf", "sqrt", "sqrtf",
    "sqrtl", "srand", "srand48", "srand48_r", "srandom", "srandom_r", "sscanf", "ssize_t",
    "stderr", "stdin", "stdout", "stpcpy", "stpncpy", "strcasecmp", "strcasecmp_l",
    "strcat", "strchr", "strcmp", "strcoll", "strcoll_l", "strcpy", "strcspn", "strdup",
    "strerror", "strerror_l", "strerror_r", "strlen", "strncasecmp", "strncasecmp_l",
    "strncat", "strncmp", "strncpy", "strndup", "strnlen", "strpbrk", "strrchr", "strsep",
    "strsignal", "strspn", "strstr", "strtod", "strtof", "strtok", "strtok_r", "strtol",
    "strtold", "strtoll", "strtoq", "strtoul", "strtoull", "strtouq", "strxfrm",
    "strxfrm_l", "suseconds_t", "system", "tan", "tanf", "tanh", "tanhf", "tanhl", "tanl",
    "tempnam", "tgamma", "tgammaf", "tgammal", "time_t", "timer_t", "tmpfile", "tmpnam",
    "tmpnam_r", "toascii", "tolower", "toupper", "trunc", "truncf", "truncl", "u_char",
    "u_int", "u_int16_t", "u_int32_t", "u_int64_t", "u_int8_t", "u_long", "u_quad_t",
    "u_short", "uid_t", "uint", "uint16_t", "uint32_t", "uint64_t", "uint8_t",
    "uint_fast16_t", "uint_fast32_t", "uint_fast64_t", "uint_fast8_t", "uint_least16_t",
    "uint_least32_t", "uint_least64_t", "uint_least8_t", "uintmax_t", "uintptr_t", "ulong",
    "ungetc", "unix", "unsetenv", "ushort", "va_list", "valloc", "vdprintf", "vfprintf",
    "vfscanf", "vprintf", "vscanf", "vsnprintf", "vsprintf", "vsscanf", "wchar_t",
    "wcstombs", "wctomb", "y0", "y0f", "y0l", "y1", "y1f", "y1l", "yn", "ynf", "ynl",
};

// The macros among them: an extern cannot take their names.
constexpr std::string_view kHeaderMacros[] = {
    "BIG_ENDIAN", "BUFSIZ", "BYTE_ORDER", "EOF", "EXIT_FAILURE", "EXIT_SUCCESS", "FD_CLR",
    "FD_ISSET", "FD_SET", "FD_SETSIZE", "FD_ZERO", "FILENAME_MAX", "FOPEN_MAX", "FP_ILOGB0",
    "FP_ILOGBNAN", "FP_INFINITE", "FP_NAN", "FP_NORMAL", "FP_SUBNORMAL", "FP_ZERO",
    "HUGE_VAL", "HUGE_VALF", "HUGE_VALL", "INFINITY", "INT16_C", "INT16_MAX", "INT16_MIN",
    "INT32_C", "INT32_MAX", "INT32_MIN", "INT64_C", "INT64_MAX", "INT64_MIN", "INT8_C",
    "INT8_MAX", "INT8_MIN", "INTMAX_C", "INTMAX_MAX", "INTMAX_MIN", "INTPTR_MAX",
    "INTPTR_MIN", "INT_FAST16_MAX", "INT_FAST16_MIN", "INT_FAST32_MAX", "INT_FAST32_MIN",
    "INT_FAST64_MAX", "INT_FAST64_MIN", "INT_FAST8_MAX", "INT_FAST8_MIN", "INT_LEAST16_MAX",
    "INT_LEAST16_MIN", "INT_LEAST32_MAX", "INT_LEAST32_MIN", "INT_LEAST64_MAX",
    "INT_LEAST64_MIN", "INT_LEAST8_MAX", "INT_LEAST8_MIN", "LITTLE_ENDIAN", "L_ctermid",
    "L_tmpnam", "MATH_ERREXCEPT", "MATH_ERRNO", "MB_CUR_MAX", "M_1_PI", "M_2_PI",
    "M_2_SQRTPI", "M_E", "M_LN10", "M_LN2", "M_LOG10E", "M_LOG2E", "M_PI", "M_PI_2",
    "M_PI_4", "M_SQRT1_2", "M_SQRT2", "NAN", "NFDBITS", "NULL", "PDP_ENDIAN", "PTRDIFF_MAX",
    "PTRDIFF_MIN", "P_tmpdir", "RAND_MAX", "SEEK_CUR", "SEEK_END", "SEEK_SET",
    "SIG_ATOMIC_MAX", "SIG_ATOMIC_MIN", "SIZE_MAX", "TMP_MAX", "UINT16_C", "UINT16_MAX",
    "UINT32_C", "UINT32_MAX", "UINT64_C", "UINT64_MAX", "UINT8_C", "UINT8_MAX", "UINTMAX_C",
    "UINTMAX_MAX", "UINTPTR_MAX", "UINT_FAST16_MAX", "UINT_FAST32_MAX", "UINT_FAST64_MAX",
    "UINT_FAST8_MAX", "UINT_LEAST16_MAX", "UINT_LEAST32_MAX", "UINT_LEAST64_MAX",
    "UINT_LEAST8_MAX", "WCHAR_MAX", "WCHAR_MIN", "WCONTINUED", "WEXITED", "WEXITSTATUS",
    "WIFCONTINUED", "WIFEXITED", "WIFSIGNALED", "WIFSTOPPED", "WINT_MAX", "WINT_MIN",
    "WNOHANG", "WNOWAIT", "WSTOPPED", "WSTOPSIG", "WTERMSIG", "WUNTRACED", "alloca",
    "be16toh", "be32toh", "be64toh", "fpclassify", "htobe16", "htobe32", "htobe64",
    "htole16", "htole32", "htole64", "i386", "isfinite", "isgreater", "isgreaterequal",
    "isinf", "isless", "islessequal", "islessgreater", "isnan", "isnormal", "isunordered",
    "le16toh", "le32toh", "le64toh", "linux", "math_errhandling", "offsetof", "signbit",
    "stderr", "stdin", "stdout", "unix",
};

bool endsWith(std::string_view s, std::string_view suffix) {
  // The length is tested first: the sizes are unsigned, and the subtraction would wrap around for
  // a string shorter than the suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isDigits(std::string_view s) {
  // Empty text does not count as digits, so a bare letter or a bare "__e" is not taken for a
  // numbered name.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "__" followed by e or u and digits: the form of a qualified constructor,
// which cName never gives.
bool isQualifiedForm(std::string_view s) {
  if (s.empty() || s.back() < '0' || s.back() > '9') return false;  // spares the search
  // The last "__" is used, because a constructor's own name may contain others. For "A__e0" it is
  // at 1, the kind is the "e" at 3 and the rest is "0", so the form matches; "A__x0" fails on the
  // kind and "A__e0b" already on its last character.
  std::size_t p = s.rfind("__");
  if (p == std::string_view::npos || p + 3 > s.size()) return false;
  char kind = s[p + 2];
  return (kind == 'e' || kind == 'u') && isDigits(s.substr(p + 3));
}

// The names above, with the length of the longest per first character:
// most names are longer than any taken name of their letter, and need no
// hash.
class TakenNames {
 public:
  // The sets hold views of the string literals in the tables above, which live as long as the
  // program, so nothing is copied. Prefixes are not entered as names; only their first characters
  // are marked.
  TakenNames() {
    for (std::string_view n : kKeywords) add(n);
    for (std::string_view n : kToolboxAndGenerated) add(n);
    for (std::string_view n : kHeaderNames) add(n);
    for (std::string_view p : kReservedPrefixes) prefixStart_[static_cast<unsigned char>(p.front())] = true;
  }
  bool contains(std::string_view s) const {
    // The length test comes before the hash. The taken names in k are "key" and "key_t", so the
    // longest is 5 and "kernel", with 6 characters, is refused without a lookup. A first character
    // with no taken name has length 0 and refuses everything.
    return !s.empty() && s.size() <= longest_[static_cast<unsigned char>(s.front())] && names_.count(s) != 0;
  }
  // Whether a reserved prefix begins with this character: most names
  // begin with none, and need no comparison.
  bool beginsPrefix(char c) const { return prefixStart_[static_cast<unsigned char>(c)]; }

 private:
  void add(std::string_view n) {
    names_.insert(n);
    // The cast to unsigned char keeps the index within 0 to 255; a plain char may be signed, and a
    // byte above 127 would then give a negative index.
    std::size_t& longest = longest_[static_cast<unsigned char>(n.front())];
    longest = std::max(longest, n.size());
  }

  std::unordered_set<std::string_view> names_;
  std::array<std::size_t, 256> longest_{};
  std::array<bool, 256> prefixStart_{};
};

const TakenNames& takenNames() {
  // Built on the first call and only read afterwards.
  static const TakenNames taken;
  return taken;
}

// A stem (a name without trailing "_") that C, the headers or the
// generated file take.
bool stemTaken(std::string_view stem) {
  // An empty stem comes from a name that is empty or made of underscores alone; it counts as free,
  // and the calls to front below need at least one character.
  if (stem.empty()) return false;
  const TakenNames& taken = takenNames();
  if (taken.contains(stem)) return true;
  // A name that merely begins like a generated function is taken too: "pre_x" is refused for its
  // prefix although no table lists it, while "pre" alone is free.
  if (taken.beginsPrefix(stem.front()))
    for (std::string_view p : kReservedPrefixes)
      if (stem.starts_with(p)) return true;
  // "_storage" is the ending of the static storage variables written for shared structures, and
  // the qualified form belongs to the constructors that CNames qualifies.
  return endsWith(stem, "_storage") || isQualifiedForm(stem);
}

// Strips every trailing underscore: "free__" gives "free", and "__" gives the empty stem.
std::string_view stemOf(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == '_') --end;
  return name.substr(0, end);
}

// Locals of the generated functions in which constructors appear as case
// labels or operands; a constructor of that name would be shadowed.
bool isGeneratedLocal(std::string_view k) {
  static constexpr std::string_view kLocals[] = {
      "e", "e1", "e2", "buff", "pmap", "data", "orig", "tmp", "res", "size", "i",
      "r", "a", "q", "u", "x", "t", "s", "v", "sz", "start", "new",
  };
  // The constructor's name is compared as it stands in the program, before cName. Besides the
  // list, one small letter followed by digits alone matches: "r0" and "q12" do, "ab1" and "R0" do
  // not.
  for (std::string_view l : kLocals)
    if (k == l) return true;
  // Structure temporaries (r0, c3 ...) and loop names (j0, q1 ...).
  return k.size() >= 2 && k[0] >= 'a' && k[0] <= 'z' && isDigits(k.substr(1));
}

// The structure that holds values of the type, built from temporaries so
// that the table can be searched without naming anything new.
class StructResolver {
 public:
  explicit StructResolver(const StructTable& structs) : structs_(structs) {}

  // Gives the type in the form in which the table knows it: every structure inside it replaced by
  // its name and every integer type by one representative. Parts are handled before the whole, as
  // the whole is searched with its parts already named. An interval array of length 4 becomes an
  // array of 4 ints, and then the name the table has for that. The result is null when a part or
  // the whole is not in the table. It may point into this resolver, so it must not be used after
  // the resolver is gone.
  NormTypeRef canonical(const NormType& t) {
    if (t.is<norm::Named>()) return &t;
    if (t.is<norm::Bool>()) return normBool();
    if (t.is<norm::Int>() || t.is<norm::Nat>() || t.is<norm::Char>() || t.is<norm::Short>() ||
        t.is<norm::UnsignedChar>() || t.is<norm::UnsignedShort>() || t.is<norm::Interval>())
      return normInt();  // all integer types compare equal
    // An enum has no types inside it, so it is searched directly.
    if (t.is<norm::Enum>()) return find(t);
    if (const auto* u = t.as<norm::Union>()) {
      norm::Union c;
      for (const norm::Constructor& k : u->constructors) {
        NormTypeRef arg = nullptr;
        // A constructor without an argument keeps a null argument and is no failure; only an
        // argument that cannot be resolved ends the search.
        if (k.argument != nullptr && (arg = canonical(*k.argument)) == nullptr) return nullptr;
        c.constructors.push_back(norm::Constructor{k.name, arg});
      }
      return find(keep(std::move(c)));
    }
    if (const auto* r = t.as<norm::Record>()) {
      norm::Record c;
      for (const StructEntry& f : r->fields) {
        // Field names and their order are kept, since only the field types are rewritten; a
        // missing field type fails like an unknown one.
        NormTypeRef ft = f.type != nullptr ? canonical(*f.type) : nullptr;
        if (ft == nullptr) return nullptr;
        c.fields.push_back(StructEntry{f.name, ft});
      }
      return find(keep(std::move(c)));
    }
    if (const auto* a = t.as<norm::Array>()) {
      NormTypeRef el = a->element != nullptr ? canonical(*a->element) : nullptr;
      return el == nullptr ? nullptr : find(keep(norm::Array{a->length, el}));
    }
    if (const auto* q = t.as<norm::Queue>()) {
      NormTypeRef el = q->element != nullptr ? canonical(*q->element) : nullptr;
      // The capacity stays part of the key, as the length does for arrays: queues of the same
      // element but different capacity are different structures.
      return el == nullptr ? nullptr : find(keep(norm::Queue{q->capacity, el}));
    }
    // Any other kind of type has no structure, and the callers treat that as not found.
    return nullptr;
  }

 private:
  template <class T>
  const NormType& keep(T node) {
    // A deque does not move its elements when it grows at the end. The types built here point at
    // earlier ones, and those pointers would dangle if the nodes were kept in a vector.
    return made_.emplace_back(NormType{std::move(node)});
  }
  NormTypeRef find(const NormType& s) {
    // The key is the address of a node that may have been built a moment ago, so the index has to
    // compare types by content and not by address.
    auto it = structs_.index.find(&s);
    if (it == structs_.index.end()) return nullptr;
    // The hit is handed back as a named type, so that an enclosing structure is built with the
    // name in place of the full type.
    return &keep(norm::Named{it->second});
  }

  const StructTable& structs_;
  std::deque<NormType> made_;
};

}  // namespace

// Different names stay different. The stem is tested rather than the name, so "free" becomes
// "free_" and "free_" becomes "free__"; testing the whole name would leave "free_" alone and let
// the two meet. A name beginning with "vlm_" gets a second underscore there, as "vlm_x" gives
// "vlm__x", which leaves the single form unused by program names.
std::string cName(std::string_view name) {
  std::string out;
  if (name.substr(0, 4) == "vlm_") {
    // Room for the two characters that can be added: the inserted underscore and a trailing one.
    out.reserve(name.size() + 2);
    out.append("vlm__").append(name.substr(4));
  } else {
    out.assign(name);
  }
  if (stemTaken(stemOf(out))) out.push_back('_');
  return out;
}

// Writes the same text as cName without building a string for the usual name. The two must change
// together, or a declaration made with one would not match a use printed with the other.
TextOut& printCName(TextOut& out, std::string_view name) {
  // A "vlm_" name changes its stem: it is rare, and made whole.
  if (name.substr(0, 4) == "vlm_") return out << cName(name);
  out << name;
  if (stemTaken(stemOf(name))) out << '_';
  return out;
}

// An extern names a C function defined elsewhere and cannot be renamed, so a clash is reported
// instead of repaired. The whole name is compared here, not its stem. Function names of the
// headers pass, as "malloc" does, but "stdout" is refused as a macro and "size_t" because of the
// prefix "size_".
bool externNameClashes(std::string_view name) {
  if (name.substr(0, 4) == "vlm_") return true;
  for (std::string_view k : kKeywords)
    if (name == k) return true;
  for (std::string_view k : kToolboxAndGenerated)
    if (name == k) return true;
  for (std::string_view p : kReservedPrefixes)
    if (name.substr(0, p.size()) == p) return true;
  // The header functions stay usable as externs; their macros do not.
  for (std::string_view m : kHeaderMacros)
    if (name == m) return true;
  return endsWith(name, "_storage") || isQualifiedForm(name);
}

CNames::CNames(const StructTable& structs, const std::unordered_set<std::string>& identifiers)
    : structs_(&structs) {
  // Counts how many times each constructor name occurs over all enums and unions of the table. C
  // puts all enum constants of a file in one scope, so a name used by two structures cannot stand
  // bare in both.
  std::unordered_map<std::string_view, int> owners;
  for (const StructEntry& entry : structs.entries) {
    if (const auto* e = entry.type->as<norm::Enum>()) {
      for (const std::string& k : e->constants) ++owners[k];
    } else if (const auto* u = entry.type->as<norm::Union>()) {
      for (const norm::Constructor& k : u->constructors) ++owners[k.name];
    }
  }
  // One reason is enough to qualify a constructor: several owners, the name of a generated local
  // that would hide it, or an identifier of the program with the same C name. The last test uses
  // cName because the identifiers were collected in that form: a constructor "free" and a local
  // "free" both give "free_". If "On" occurs in e0 and e1, it is written On__e0 and On__e1.
  for (const auto& [k, count] : owners)
    if (count > 1 || isGeneratedLocal(k) || identifiers.count(cName(k)) != 0)
      qualified_.emplace(k);
}

std::string CNames::constant(std::string_view structName, std::string_view k) const {
  std::string out = cName(k);
  // The suffix follows the finished C name, so "default" in u1 becomes "default___u1". A program
  // name that already looks qualified cannot meet the result, since cName finds its stem taken and
  // turns "On__e0" into "On__e0_".
  if (qualified_.count(std::string(k)) != 0) out.append("__").append(structName);
  return out;
}

std::string CNames::constant(const NormType& type, std::string_view k) const {
  // Without a table, or when the type has no structure in it, the constructor is written under its
  // plain C name, even if the name is marked as qualified.
  if (structs_ != nullptr)
    if (std::optional<std::string> name = structNameOf(*structs_, type))
      return constant(*name, k);
  return cName(k);
}

// Bool and the integer types resolve to types that are not named and so give no name, like a
// structure the table lacks. The name is returned as a string of its own, because the node that
// holds it may belong to the resolver and goes away with it.
std::optional<std::string> structNameOf(const StructTable& structs, const NormType& type) {
  StructResolver resolver(structs);
  NormTypeRef c = resolver.canonical(type);
  if (c == nullptr) return std::nullopt;
  if (const auto* n = c->as<norm::Named>()) return n->name;
  return std::nullopt;
}

}  // namespace velc
