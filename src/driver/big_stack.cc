#include "driver/big_stack.h"

#include <pthread.h>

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

}  // namespace

int runWithStack(std::size_t stackBytes, const std::function<int()>& body) {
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
