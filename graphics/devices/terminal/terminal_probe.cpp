// What a terminal tells of itself when asked: sixel and kitty image support, its cell and
// window sizes in pixels, its largest sixel image.
#include "graphics/devices/terminal/terminal_probe.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "graphics/devices/terminal/escapes.h"
#include "runtime/stopwatch.h"
#include "runtime/write_all.h"

namespace graphics {
namespace {

constexpr int AnswerWaitMs = 100;
// Once the terminal has begun to answer, each byte gives the next this long (a slow link
// sends a byte every few tens of milliseconds), up to AnswerMostMs in all.
constexpr long AnswerGapMs = 200;
constexpr long AnswerMostMs = 3000;
// The image id of the kitty query, which its answer repeats: the answer is known by it.
constexpr std::string_view KittyQueryId = "31";
// Larger numbers than this are no size any terminal has.
constexpr long LargestNumber = 1 << 20;

struct Sequence {
  bool private_marker = false;
  std::vector<long> numbers;
  char final_byte = 0;
  size_t length = 0;  // 0: not complete
};

// A control sequence at the start of `bytes` ("ESC [", then parameters, then a final byte).
Sequence ReadSequence(std::string_view bytes) {
  Sequence sequence;
  size_t i = 2;
  if (i < bytes.size() && bytes[i] == '?') {
    sequence.private_marker = true;
    ++i;
  }
  sequence.numbers.push_back(0);
  for (; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      long& number = sequence.numbers.back();
      number = std::min(number * 10 + (c - '0'), LargestNumber);
    } else if (c == ';') {
      sequence.numbers.push_back(0);
    } else if (c >= 0x40 && c <= 0x7E) {
      sequence.final_byte = c;
      sequence.length = i + 1;
      return sequence;
    } else {
      sequence.length = i;  // no sequence of ours: handed on as it is
      return sequence;
    }
  }
  return sequence;
}

int Number(const Sequence& sequence, size_t index) {
  return index < sequence.numbers.size() ? static_cast<int>(sequence.numbers[index]) : 0;
}

// Records the answer; false when the sequence is none.
bool TakeAnswer(const Sequence& sequence, TerminalAnswers& answers) {
  const size_t count = sequence.numbers.size();
  if (sequence.private_marker && sequence.final_byte == 'c') {
    answers.answered = true;
    for (long attribute : sequence.numbers) answers.sixel = answers.sixel || attribute == 4;
    return true;
  }
  if (!sequence.private_marker && sequence.final_byte == 't' && count == 3) {
    if (Number(sequence, 0) == 6) {
      answers.cell_height = Number(sequence, 1);
      answers.cell_width = Number(sequence, 2);
      return true;
    }
    if (Number(sequence, 0) == 4) {
      answers.window_height = Number(sequence, 1);
      answers.window_width = Number(sequence, 2);
      return true;
    }
  }
  if (sequence.private_marker && sequence.final_byte == 'S' && Number(sequence, 0) == 2) {
    if (count == 4 && Number(sequence, 1) == 0) {
      answers.graphics_width = Number(sequence, 2);
      answers.graphics_height = Number(sequence, 3);
    }
    return true;
  }
  return false;
}

// How the kitty query's answer begins ("ESC _ G i=", the id, ";"); OK or an error, then ST,
// follow.
const std::string& KittyAnswerStart() {
  static const std::string start =
      std::string(escapes::KittyCommand) + "i=" + std::string(KittyQueryId) + ";";
  return start;
}

// The kitty query's answer at the start of `bytes`: its length, 0 while not complete.
size_t TakeKittyAnswer(std::string_view bytes, TerminalAnswers& answers) {
  size_t end = bytes.find(escapes::StringTerminator);
  if (end == std::string_view::npos) return 0;
  size_t start = KittyAnswerStart().size();
  answers.kitty = bytes.substr(start, end - start) == "OK";
  return end + escapes::StringTerminator.size();
}

}  // namespace

std::string TerminalQuestions() {
  return "\x1b[16t\x1b[14t" + std::string(escapes::KittyCommand) + "i=" +
         std::string(KittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA" +
         std::string(escapes::StringTerminator) + "\x1b[c";
}

std::string SixelQuestions() { return "\x1b[?2;1S\x1b[c"; }

std::string TakeAnswers(std::string_view bytes, TerminalAnswers& answers) {
  std::string left;
  while (!bytes.empty()) {
    if (bytes.starts_with(KittyAnswerStart())) {
      size_t length = TakeKittyAnswer(bytes, answers);
      if (length == 0) break;  // the rest may still come
      bytes.remove_prefix(length);
      continue;
    }
    if (bytes.size() >= 2 && bytes[0] == '\x1b' && bytes[1] == '[') {
      Sequence sequence = ReadSequence(bytes);
      if (sequence.length == 0) break;  // the rest may still come
      if (sequence.final_byte == 0 || !TakeAnswer(sequence, answers)) {
        left.append(bytes.substr(0, sequence.length));
      }
      bytes.remove_prefix(sequence.length);
      continue;
    }
    left += bytes[0];
    bytes.remove_prefix(1);
  }
  left.append(bytes);
  return left;
}

namespace {

// Asks, and takes the answers until the device attributes come back.
void Ask(const std::string& questions, TerminalAnswers& answers, std::string& typed) {
  answers.answered = false;
  runtime::WriteAll(STDOUT_FILENO, questions);
  runtime::Stopwatch waited;
  std::string received;
  long deadline = AnswerWaitMs;
  while (!answers.answered) {
    long left = deadline - waited.ElapsedMs();
    if (left <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[256];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    received.append(bytes, static_cast<size_t>(n));
    received = TakeAnswers(received, answers);
    deadline = std::max(deadline, std::min(waited.ElapsedMs() + AnswerGapMs, AnswerMostMs));
  }
  typed += received;
}

}  // namespace

TerminalAnswers AskTerminal(std::string& typed) {
  TerminalAnswers answers;
  Ask(TerminalQuestions(), answers, typed);
  bool answered = answers.answered;
  if (answers.sixel) Ask(SixelQuestions(), answers, typed);
  answers.answered = answered;
  return answers;
}

}  // namespace graphics
