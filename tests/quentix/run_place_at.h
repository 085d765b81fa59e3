#pragma once

#include "quentix/run_place.h"

namespace quentix::testing {

// A run that has read its configuration: the three files as typed, the open ones found.
inline RunPlace PlaceAt(RunStage stage) {
  RunPlace place;
  place.stage = stage;
  place.configuration = {"node1.cnf", "/home/op/NODE1.CNF", 0};
  place.caller_log = {"examples\\CALLER1", "/home/op/examples/CALLER1", 0};
  place.bill = {"BILL.DAT", "/home/op/BILL.DAT", 0};
  return place;
}

}  // namespace quentix::testing
