// Starts one of the built programs in place of the calling child process.
#include "tests/support/exec_program.h"

#include <unistd.h>

#include <vector>

namespace testing_support {

void ExecProgram(const char* path, const char* name) {
  // The emulator's command words, one string each; none in a native build.
  std::vector<const char*> words = {PROGRAM_EMULATOR};
  if (words.empty()) {
    execl(path, name, static_cast<char*>(nullptr));
    return;
  }
  words.push_back(path);
  words.push_back(nullptr);
  execv(words[0], const_cast<char* const*>(words.data()));
}

}  // namespace testing_support
