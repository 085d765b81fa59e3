#pragma once

#include <cstdio>
#include <cstdlib>

#include "files/failure.h"

// A property a fuzz target checks: when it does not hold, the run stops with the place, and
// libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)

// The statement must raise a failure of exactly this kind.
#define FUZZ_CHECK_FAILURE(statement, expected_kind)                                     \
  do {                                                                                   \
    bool raised_ = false;                                                                \
    try {                                                                                \
      statement;                                                                         \
    } catch (const ::quentix::Failure& failure_) {                                       \
      raised_ = true;                                                                    \
      if (failure_.kind() != (expected_kind)) {                                          \
        std::fprintf(stderr, "%s:%d: %s raised code %d\n", __FILE__, __LINE__, #statement, \
                     failure_.code());                                                   \
        std::abort();                                                                    \
      }                                                                                  \
    }                                                                                    \
    FUZZ_CHECK(raised_ && #statement " raises");                                         \
  } while (false)
