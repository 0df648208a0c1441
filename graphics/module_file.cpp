// Whether a file can be a device module, told before the loader maps it: the loader trusts
// the file's headers and maps its segments as they say, so a file cut short (a partial
// install, a full disk during an upgrade) faults inside it, and opening a FIFO waits for a
// writer for ever.
#include "graphics/module_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The program's own ELF header, placed by the linker: a module must match its class, byte
// order and processor.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace graphics {
namespace {

std::string Truncated(uint64_t length) {
  return "truncated at " + std::to_string(length) + " bytes";
}

const char* Bits(unsigned char elf_class) {
  if (elf_class == ELFCLASS32) return "32-bit";
  return elf_class == ELFCLASS64 ? "64-bit" : "unknown";
}

// Whether `size` bytes from `offset` lie inside a file of `length` bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t length) {
  return offset <= length && size <= length - offset;
}

std::string HeadersFault(int fd, uint64_t length) {
  ElfW(Ehdr) header{};
  ssize_t got = pread(fd, &header, sizeof header, 0);
  if (got < 0) return std::string("cannot be read: ") + std::strerror(errno);
  // A file cut inside the magic number (an empty one too) is a module cut short.
  if (std::memcmp(header.e_ident, ELFMAG, std::min<size_t>(size_t(got), SELFMAG)) != 0) {
    return "not an ELF file";
  }
  if (got < EI_NIDENT) return Truncated(length);
  const ElfW(Ehdr)& own = __ehdr_start;
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS]) {
    return std::string("built for ") + Bits(header.e_ident[EI_CLASS]) + " programs, not " +
           Bits(own.e_ident[EI_CLASS]) + " ones";
  }
  if (header.e_ident[EI_DATA] != own.e_ident[EI_DATA]) return "built for the other byte order";
  if (static_cast<size_t>(got) < sizeof header) return Truncated(length);
  if (header.e_type != ET_DYN) return "not a shared object";
  if (header.e_machine != own.e_machine) {
    return "built for another processor (ELF machine " + std::to_string(header.e_machine) + ")";
  }
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      header.e_phnum == PN_XNUM) {
    return "its program headers are malformed";
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  size_t size = segments.size() * sizeof segments[0];
  if (!Inside(header.e_phoff, size, length) ||
      pread(fd, segments.data(), size, static_cast<off_t>(header.e_phoff)) !=
          static_cast<ssize_t>(size)) {
    return Truncated(length);
  }
  for (const ElfW(Phdr)& segment : segments) {
    if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, segment.p_filesz, length)) {
      return Truncated(length);
    }
  }
  return {};
}

}  // namespace

std::string ModuleFileFault(const std::string& path) {
  // The loader's own words where there is no file to open.
  const std::string cannot_open = "cannot open shared object file: ";
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return cannot_open + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  // Without waiting, and looked at again once open: it may have been replaced meanwhile.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return cannot_open + std::strerror(errno);
  std::string fault;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    fault = "not a regular file";
  } else {
    fault = HeadersFault(fd, static_cast<uint64_t>(status.st_size));
  }
  close(fd);
  return fault;
}

}  // namespace graphics
