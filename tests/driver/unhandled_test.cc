/*
 * Pins the report's two forms: a std::exception adds its what() text after the step, while a
 * thrown int, which has no message, leaves the step alone.
 */
#include "driver/unhandled.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velc {
namespace {

TEST(Unhandled, NamesTheStepAndTheFailure) {
  auto failure = std::make_exception_ptr(std::logic_error("value stack does not match rule 5"));
  EXPECT_EQ(unhandledReport("parse", failure),
            "unhandled exception: parse: value stack does not match rule 5\n");
  EXPECT_EQ(unhandledReport("typecheck", std::make_exception_ptr(42)),
            "unhandled exception: typecheck\n");
}

}  // namespace
}  // namespace velc
