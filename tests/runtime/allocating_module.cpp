// A module that asks for more memory than the process may have, through its own operator new
// and through code of the C++ library's, as a device module's allocations would; that asks
// for it without an exception; and that grows a vector past its maximum size and catches the
// exception. Each entry returns the exit code of the program that calls it.
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
volatile std::size_t too_much = std::size_t{256} << 20;  // read at run time, never folded
char* volatile kept;                                     // so the allocation is not left out
}  // namespace

extern "C" int NewInModule() {
  std::vector<char> bytes(too_much);
  kept = bytes.data();
  return 0;
}

// The string's reserve is the C++ library's own code, which allocates there.
extern "C" int NewInLibrary() {
  std::string text;
  text.reserve(too_much);
  kept = text.data();
  return 0;
}

// Null, in each form, where the memory cannot be had; 0 where every one was null.
extern "C" int NothrowNewIsNull() {
  void* scalar = ::operator new(too_much, std::nothrow);
  void* array = ::operator new[](too_much, std::nothrow);
  void* aligned = ::operator new(too_much, std::align_val_t{64}, std::nothrow);
  void* aligned_array = ::operator new[](too_much, std::align_val_t{64}, std::nothrow);
  char* expression = new (std::nothrow) char[too_much];
  kept = expression;
  bool all_null = scalar == nullptr && array == nullptr && aligned == nullptr &&
                  aligned_array == nullptr && expression == nullptr;
  return all_null ? 0 : 3;
}

// The vector's growth is the module's own copy of the library's template, which throws here
// even where the program holds a copy of its own that stops: 0 where the exception came.
extern "C" int LengthErrorCaught() {
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(bytes.max_size() + too_much);
  } catch (const std::length_error&) {
    return 0;
  }
  return 4;
}
