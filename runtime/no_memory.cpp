// Memory that runs out: a stop with its line, not an exception.
#include "runtime/no_memory.h"

#include <cstdlib>
#include <new>

#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {

// Its call is what links the operators below into the program.
void StopWhenMemoryRunsOut() {}

// The line needs no memory of its own: ComplaintLine makes it in its own buffer.
void StopForNoMemory() { StopWithErrorLine(NoMemoryExitCode, ComplaintLine("out of memory")); }

}  // namespace runtime

// The program's operator new and delete in every form, over the C library's malloc and
// free, here where the main that calls StopWhenMemoryRunsOut links them. They replace the
// C++ library's, so that a program needs none of it to allocate; the program exports them,
// so that a device module and the C++ library it loads allocate here too and stop as the
// program does, and a nothrow form that cannot be met returns null there as here. The
// sanitizers keep their own, which check each delete against its new and report memory
// that runs out themselves.
#ifndef SANITIZER_ALLOCATION
namespace {

// Null where the C library has no memory to give.
void* Allocated(std::size_t size) noexcept {
  return std::malloc(size > 0 ? size : 1);  // each allocation a distinct address
}

void* AllocatedAligned(std::size_t size, std::align_val_t alignment) noexcept {
  void* memory = nullptr;
  auto align = static_cast<std::size_t>(alignment);
  if (align < sizeof(void*)) align = sizeof(void*);  // posix_memalign's least alignment
  return posix_memalign(&memory, align, size > 0 ? size : 1) == 0 ? memory : nullptr;
}

void* Met(void* memory) {
  if (memory == nullptr) runtime::StopForNoMemory();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Met(Allocated(size)); }
void* operator new[](std::size_t size) { return Met(Allocated(size)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Met(AllocatedAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Met(AllocatedAligned(size, alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocated(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocated(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocatedAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocatedAligned(size, alignment);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
#endif
