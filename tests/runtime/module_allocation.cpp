// A program that, as varhist, needs no C++ library itself and loads a module that asks for
// more memory than the process may have: the entry that ALLOCATING_ENTRY names.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/no_memory.h"

namespace {

// Room for 64 MB more than the process has mapped: the module's 256 MB are refused.
void LimitAddressSpace() {
  unsigned long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) std::exit(125);
  std::fclose(statm);
  rlim_t bytes = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
  rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(125);
}

}  // namespace

int main() {
  runtime::StopWhenMemoryRunsOut();
  void* module = dlopen(ALLOCATING_MODULE, RTLD_NOW | RTLD_LOCAL);
  const char* entry = std::getenv("ALLOCATING_ENTRY");
  auto allocate = module && entry ? reinterpret_cast<void (*)()>(dlsym(module, entry)) : nullptr;
  if (allocate == nullptr) return 126;
  LimitAddressSpace();
  allocate();
}
