// reachtree: prints the reachability tree of the built-in Petri net on standard output.
#include <unistd.h>

#include "reachtree/choose_texts.h"
#include "reachtree/net.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "runtime/output.h"
#include "runtime/start.h"
#include "runtime/stop.h"

int main() {
  runtime::StartProgram();
  static reachtree::TreeState state;  // static, so zero at start
  runtime::Output& out = runtime::StandardOutput();
  reachtree::Walk walk{reachtree::BuiltInNet, state, out, reachtree::ChooseTexts(STDOUT_FILENO)};
  reachtree::WriteReport(walk);
  out.Finish();
  runtime::Stop(0);
}
