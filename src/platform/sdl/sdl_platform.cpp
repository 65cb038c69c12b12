// The SDL backend's side of the platform seam, on Linux.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdl/sdl_host.h"
#include "shell/platform.h"

void RaiseThreadPriority() {
  // Linux keeps nice values per thread, so this id limits the change to the calling thread.
  const pid_t tid = pid_t(syscall(SYS_gettid));
  // -1 is also a valid nice value, so only errno, cleared first, reveals a failure.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, id_t(tid));
  // Lower nice means higher priority, so 0 becomes -1; if refused, the thread keeps its old
  // priority.
  if (errno == 0) (void)setpriority(PRIO_PROCESS, id_t(tid), current - 1);
}

std::unique_ptr<IWindowHost> CreateWindowHost() { return std::make_unique<CSdlHost>(); }

std::unique_ptr<ISoundBackend> CreateSoundBackend() { return std::make_unique<CSdlMixerBackend>(); }

std::unique_ptr<IClock> CreateRealClock() { return std::make_unique<CRealClock>(); }
