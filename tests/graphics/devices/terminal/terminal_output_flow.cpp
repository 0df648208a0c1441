// Suspends or resumes a terminal's output, as XOFF and XON from the terminal would.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool stop = argc == 3 && std::strcmp(argv[1], "stop") == 0;
  bool start = argc == 3 && std::strcmp(argv[1], "start") == 0;
  if (!stop && !start) {
    std::fprintf(stderr, "usage: terminal_output_flow stop|start TERMINAL\n");
    return 2;
  }
  int terminal = open(argv[2], O_RDWR | O_NOCTTY);
  if (terminal < 0 || tcflow(terminal, stop ? TCOOFF : TCOON) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  close(terminal);
  return 0;
}
