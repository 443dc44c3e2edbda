/*
 * Chooses a built-in software image by model code, loads it from the program's resources and, when
 * there is none, turns the failure into a message to the user. LoadBuiltInFirmware reports a
 * missing resource and an empty one as different statuses so that FindBuiltInFirmwareFor can word
 * them differently.
 */
#include "admin-utility/app/BuiltInFirmware.h"

#include <string>

#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"
#include "shared-ui/BuiltInFirmware.h"

StatusCode LoadBuiltInFirmware(uint32_t modelCode, fw::ResourceBytes* image) {
  const UINT typeId = BuiltInImageTypeId(
      modelCode, {IDS_FIRMWARE_TYPE_ZOLT, IDS_FIRMWARE_TYPE_DRAVONE, IDS_FIRMWARE_TYPE_CORVANE});
  // A type ID of 0 means the model has no built-in image.
  if (typeId == 0) return kUnknownModelImageErr;
  const std::wstring name = fw::LoadResString(IDS_FIRMWARE_RESOURCE_NAME);
  const std::wstring type = fw::LoadResString(typeId);
  bool found = false;
  fw::ResourceBytes bytes = fw::LoadResourceBytes(name.c_str(), type.c_str(), &found);
  if (!found) return kThreadErr;
  if (bytes.empty()) return kSizeErr;
  *image = bytes;
  return kNoErr;
}

// For example, syAP 0 gives model 1, and syAP 3 stays 3.
uint32_t BuiltInFirmwareModel(const BaseStation& station) { return station.syAP == 0 ? 1 : station.syAP; }

bool FindBuiltInFirmwareFor(const BaseStation& station, uint32_t model, UINT messageId, fw::ResourceBytes* image) {
  const StatusCode status = LoadBuiltInFirmware(model, image);
  if (status == kNoErr) return true;
  if (status == kThreadErr) {
    // A station without a name is named by its joined address text instead.
    const std::wstring name = fw::Utf8ToWide(station.syNm.empty() ? station.JoinedAddressText() : station.syNm);
    ErrorDialog::ShowMessageFormatted(IDS_NO_BUILT_IN_SOFTWARE, 0, FALSE, name.c_str());
  } else {
    ErrorDialog::ShowError(messageId, status);
  }
  return false;
}
