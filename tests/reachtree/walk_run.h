// One whole report of a net, written into a recording sink.
#pragma once

#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "reachtree/walk.h"
#include "runtime/output.h"
#include "tests/support/recording_sink.h"

namespace reachtree_testing {

struct WalkRun {
  WalkRun(const reachtree::Net& net, runtime::Output::Mode mode,
          const reachtree::ReportTexts& texts)
      : out(sink, mode), walk{net, state, out, texts} {
    reachtree::WriteReport(walk);
    out.Finish();
  }
  testing_support::RecordingSink sink;
  runtime::Output out;
  reachtree::TreeState state{};
  reachtree::Walk walk;
};

}  // namespace reachtree_testing
