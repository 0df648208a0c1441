// Whether the process may still map memory: room to check before a start that needs it.
#pragma once

#include <cstddef>

namespace graphics {

// Whether `bytes` more of address space can be mapped, as the memory limits (ulimit -v,
// -d) allow now: a mapping made and given back at once, none of its pages touched. The
// display libraries' start takes what it needs as it goes, and some of them fail at a
// limit with an assertion or a crash, not an error, so their need is asked for first.
bool AddressRoomFor(size_t bytes);

}  // namespace graphics
