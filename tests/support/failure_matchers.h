#pragma once

#include <gtest/gtest.h>

#include "files/failure.h"

// Checks that `statement` raises a Failure of exactly `expected_kind`, nothing looser.
#define EXPECT_FAILURE(statement, expected_kind)                                       \
  do {                                                                                 \
    bool quentix_raised_ = false;                                                      \
    try {                                                                              \
      statement;                                                                       \
    } catch (const ::quentix::Failure& quentix_failure_) {                             \
      quentix_raised_ = true;                                                          \
      EXPECT_EQ(static_cast<int>(quentix_failure_.kind()),                             \
                static_cast<int>(expected_kind))                                       \
          << "raised \"" << quentix_failure_.what() << "\"";                           \
    }                                                                                  \
    EXPECT_TRUE(quentix_raised_) << #statement " raised no failure";                   \
  } while (false)
