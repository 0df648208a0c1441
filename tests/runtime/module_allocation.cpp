// A program that, as varhist, needs no C++ library itself, holds its own copy of the C++
// library's vector growth (which stops where varhist's framebuffer would), and loads a
// module whose entry, named by ALLOCATING_ENTRY, runs where the process may have 64 MB more
// than it has mapped; the entry's result is the exit code.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "runtime/no_memory.h"

namespace {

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

int main(int argc, char**) {
  runtime::StopWhenMemoryRunsOut();
  std::vector<unsigned char> own;
  own.resize(static_cast<std::size_t>(argc));
  void* module = dlopen(ALLOCATING_MODULE, RTLD_NOW | RTLD_LOCAL);
  const char* entry = std::getenv("ALLOCATING_ENTRY");
  auto run = module && entry ? reinterpret_cast<int (*)()>(dlsym(module, entry)) : nullptr;
  if (run == nullptr) return 126;
  LimitAddressSpace();
  return run() + own[0];
}
