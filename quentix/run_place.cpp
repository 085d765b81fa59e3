#include "quentix/run_place.h"

namespace quentix {

const RunFile* FileOfStage(const RunPlace& place) {
  switch (place.stage) {
    case RunStage::kOpeningConfiguration:
    case RunStage::kReadingConfiguration:
      return &place.configuration;
    case RunStage::kOpeningCallerLog:
    case RunStage::kReadingCallerLog:
      return &place.caller_log;
    case RunStage::kOpeningBill:
    case RunStage::kWritingBill:
    case RunStage::kClosingFiles:  // only the bill file, the one output, can fail to close
      return &place.bill;
    default:
      return nullptr;
  }
}

}  // namespace quentix
