#include "admin-utility/app/BuiltInFirmware.h"

#include <string>

#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

StatusCode LoadBuiltInFirmware(uint32_t modelCode, fw::ResourceBytes* image) {
  UINT typeId = 0;
  switch (modelCode) {
    case 1: typeId = IDS_FIRMWARE_TYPE_ZOLT; break;
    case 3: typeId = IDS_FIRMWARE_TYPE_DRAVONE; break;
    case 102: typeId = IDS_FIRMWARE_TYPE_CORVANE; break;
    default: return kUnknownModelImageErr;
  }
  const std::wstring name = fw::LoadResString(IDS_FIRMWARE_RESOURCE_NAME);
  const std::wstring type = fw::LoadResString(typeId);
  bool found = false;
  fw::ResourceBytes bytes = fw::LoadResourceBytes(name.c_str(), type.c_str(), &found);
  if (!found) return kThreadErr;
  if (bytes.empty()) return kSizeErr;
  *image = bytes;
  return kNoErr;
}
