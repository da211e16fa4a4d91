// Preloaded into the front by the benchmark (LD_PRELOAD) to run it as on a
// one-core machine: the ways a program asks how many processors there are
// all answer 1, so the job writer starts one worker.
#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

extern "C" {

int get_nprocs() { return 1; }
int get_nprocs_conf() { return 1; }

long sysconf(int name) {
  if (name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF) return 1;
  using Real = long (*)(int);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "sysconf"));
  return real ? real(name) : -1;
}

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* mask) {
  using Real = int (*)(pid_t, size_t, cpu_set_t*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "sched_getaffinity"));
  const int result = real ? real(pid, size, mask) : -1;
  if (result == 0 && mask != nullptr) {
    int keep = -1;
    for (int cpu = 0; cpu < int(size * 8) && keep < 0; ++cpu)
      if (CPU_ISSET_S(cpu, size, mask)) keep = cpu;
    CPU_ZERO_S(size, mask);
    if (keep >= 0) CPU_SET_S(keep, size, mask);
  }
  return result;
}

}  // extern "C"
