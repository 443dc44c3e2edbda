/*
 * Picks the caller's id for a model code through a table of member pointers into
 * BuiltInImageTypes, searched in order.
 */
#include "shared-ui/BuiltInFirmware.h"

namespace {

const struct {
  uint32_t modelCode;
  unsigned BuiltInImageTypes::*type;
} kImages[] = {
    {1, &BuiltInImageTypes::zolt},
    {3, &BuiltInImageTypes::dravone},
    {102, &BuiltInImageTypes::corvane},
};

}  // namespace

unsigned BuiltInImageTypeId(uint32_t modelCode, const BuiltInImageTypes& types) {
  for (const auto& entry : kImages) {
    if (entry.modelCode == modelCode) return types.*entry.type;
  }
  return 0;
}
