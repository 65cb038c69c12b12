// The page's threads (the window thread, the frame thread, the recorder's
// writer) are never cancelled. A thread that may be wakes from every timed
// wait on a condition variable ten times a second to look, here a worker
// woken for nothing; so each of the game's threads starts with cancelling
// turned off, and its waits go in one piece. The program is linked with
// --wrap=pthread_create (CMakeLists.txt).
#include <pthread.h>

#include <cerrno>
#include <new>

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                                     void* arg);

namespace {

struct ThreadStart {
  void* (*start)(void*);
  void* arg;
};

void* StartUncancellable(void* given) {
  const ThreadStart what = *static_cast<ThreadStart*>(given);
  delete static_cast<ThreadStart*>(given);
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  return what.start(what.arg);
}

}  // namespace

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                                     void* arg) {
  auto* what = new (std::nothrow) ThreadStart{start, arg};
  if (!what) return EAGAIN;
  const int made = __real_pthread_create(thread, attr, StartUncancellable, what);
  if (made != 0) delete what;
  return made;
}
