#include "driver/big_stack.h"

#include <pthread.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velc {

std::size_t stackSizeFor(std::size_t inputBytes) {
  constexpr std::size_t least = std::size_t{64} << 20;
  constexpr std::size_t most = std::size_t{4} << 30;
  if (inputBytes >= most / 1024) return most;
  std::size_t size = inputBytes * 1024;
  return size < least ? least : size;
}

namespace {

struct Job {
  const std::function<int()>* body;
  int status = 1;
};

void* runJob(void* p) {
  auto* job = static_cast<Job*>(p);
  job->status = (*job->body)();
  return nullptr;
}

bool startThread(std::size_t stackBytes, Job& job, pthread_t& thread) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                 pthread_create(&thread, &attr, runJob, &job) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

// The job runs alone while the calling thread waits, so it can share the
// main allocator arena, which grows by brk: a thread's own arena grows by
// mmap and mprotect, and costs about a fifth of a large compilation. A
// short run never hands memory back, so trimming is put off too.
void tuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace

int runWithStack(std::size_t stackBytes, const std::function<int()>& body) {
  tuneAllocator();
  Job job{&body};
  pthread_t thread;
  // Where address space is limited, the smallest stack may still fit.
  if (!startThread(stackBytes, job, thread) && !startThread(stackSizeFor(0), job, thread)) {
    return body();
  }
  pthread_join(thread, nullptr);
  return job.status;
}

}  // namespace velc
