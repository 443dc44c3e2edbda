// The choice of built-in software image by the model code a station
// reports, as both programs make it with their own string ids.
#include <gtest/gtest.h>

#include "shared-ui/BuiltInFirmware.h"

namespace {

TEST(BuiltInFirmware, EachModelGetsItsOwnImageAndNoOtherGetsOne) {
  const BuiltInImageTypes types = {501, 503, 602};
  const struct {
    uint32_t model;
    unsigned type;
  } cases[] = {
      {1, 501},
      {3, 503},
      {102, 602},
      // Known only by the probe (no model code), or a model of no image.
      {0, 0},
      {2, 0},
      {101, 0},
      {0xFFFFFFFF, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuiltInImageTypeId(c.model, types), c.type) << "model " << c.model;
  }
}

}  // namespace
