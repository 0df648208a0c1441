// 32-bit ARM's C++ ABI registers a static object's destructor through __aeabi_atexit, which
// only the C++ library defines; it is the C library's __cxa_atexit with its first two
// arguments swapped, so the programs need no C++ library for it.
extern "C" int __cxa_atexit(void (*destroy)(void*), void* object, void* dso);

extern "C" int __aeabi_atexit(void* object, void (*destroy)(void*), void* dso) {
  return __cxa_atexit(destroy, object, dso);
}
