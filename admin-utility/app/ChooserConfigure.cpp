// The chooser's commands that end in a configuration window: opening the
// selected station (its read, the firmware check), a station typed by
// address, a configuration file, and a new configuration.
#include <windows.h>

#include <memory>
#include <new>
#include <string>

#include "admin-utility/app/BuiltInFirmware.h"
#include "admin-utility/app/ChooseOtherDialog.h"
#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/Operations.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/FileDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// The factory-default passwords: "lantern" for stations of kind 2.
const char kDefaultPassword[] = "tinsel";
const char kDefaultPasswordKind2[] = "lantern";

BaseStationManager& Manager() {
  static BaseStationManager manager;
  return manager;
}

}  // namespace

void ChooserDialog::BindConfigurationCommands() {
  BindCommand(ID_FILE_NEW_CONFIGURATION, [this] { OnNewConfiguration(); });
  BindCommand(ID_FILE_OPEN_CONFIGURATION, [this] { OpenFileFromCommandLine(nullptr); });
  BindCommand(ID_STATION_CHOOSE_OTHER, [this] { ChooseOther(); });
  BindCommand(IDC_OTHER, [this] { ChooseOther(); });
}

StatusCode ChooserDialog::OpenConfigDialog(const BaseStation* record, const std::wstring& file) {
  try {
    if (ConfigDialog::Open(record, file) == nullptr) return kNoMemoryErr;
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  } catch (StatusCode) {
    return kNoMemoryErr;
  }
  return kNoErr;
}

void ChooserDialog::OnNewConfiguration() {
  StatusCode status = OpenConfigDialog(nullptr);
  if (status != kNoErr) ErrorDialog::ShowError(IDS_ACCESS_FAILED, status);
}

StatusCode ChooserDialog::ReadConfigurationAndCheckFirmware(BaseStation* station, bool quiet, bool* readFailed) {
  if (readFailed != nullptr) *readFailed = false;
  // A station has one window: a second would write back, on its update,
  // what the first one's update changed.
  if (BringForwardWindowOf(*station)) return kNoErr;
  StatusCode status = BaseStationReadConfigurationWithProgress(Manager(), station);
  if (status != kNoErr) {
    if (readFailed != nullptr) *readFailed = true;
    if (!quiet) ErrorDialog::ShowError(IDS_ACCESS_FAILED, status);
    return status;
  }
  if (station->syAP == 0) station->syAP = 1;
  status = station->ApplyModelCapabilities(1);
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_NOT_SUPPORTED, status);
    return status;
  }
  // Known only now, by the addresses it reported: a station reached by
  // another of its addresses whose window is open.
  if (BringForwardWindowOf(*station)) return kNoErr;
  uint8_t older = 0;
  if (!station->syNm.empty() && CheckMinimumFirmwareVersion(*station, &older) == kNoErr && older) {
    fw::ResourceBytes image;
    if (LoadBuiltInFirmware(BuiltInFirmwareModel(*station), &image) != kNoErr) {
      // Nothing to offer: the user learns why the station stays as it is.
      const std::wstring name = fw::Utf8ToWide(station->syNm);
      ErrorDialog::ShowMessageFormatted(IDS_NO_BUILT_IN_SOFTWARE_OLDER, 0, FALSE, name.c_str());
    } else if (ErrorDialog::Ask(IDS_UPDATE_FIRMWARE_TITLE, IDS_UPDATE_FIRMWARE_MESSAGE, TRUE) == IDOK) {
      return UploadBuiltInSoftware(*station, 0);
    }
  }
  status = OpenConfigDialog(station);
  if (status != kNoErr) ErrorDialog::ShowError(IDS_ACCESS_FAILED, status);
  return status;
}

bool ChooserDialog::BringForwardWindowOf(const BaseStation& station) {
  ConfigDialog* open = ConfigDialog::FindForStation(station);
  if (open == nullptr) return false;
  open->BringForward();
  return true;
}

void ChooserDialog::OpenStationForConfiguration(const BaseStation& entry) {
  // The read works on a copy: discovery may drop the entry meanwhile.
  BaseStation station(entry);
  station.m_accessPassword = station.m_stationKind == 2 ? kDefaultPasswordKind2 : kDefaultPassword;
  bool readFailed = false;
  StatusCode status = ReadConfigurationAndCheckFirmware(&station, true, &readFailed);
  if (status == kNoErr || !readFailed || status == kCanceledErr) return;
  // Not the factory password: ask the user for the station's own.
  BaseStation* asked = AuthenticateStation(true);
  if (asked == nullptr) return;
  BaseStation again(entry);
  again.m_accessPassword = asked->m_accessPassword;
  ReadConfigurationAndCheckFirmware(&again, false, nullptr);
}

void ChooserDialog::ChooseOther() {
  ChooseOtherDialog dialog(this);
  std::string address, password;
  if (!dialog.Run(address, password)) return;
  BaseStation station;
  station.AddAddressText(address, 0);
  station.m_accessPassword = password;
  ReadConfigurationAndCheckFirmware(&station, false, nullptr);
}

StatusCode ChooserDialog::OpenConfigurationFile(const std::wstring& path) {
  StatusCode status = kNoErr;
  try {
    // A file already open is shown as it is, edits and all.
    if (ConfigDialog* open = ConfigDialog::FindForFile(path)) {
      open->BringForward();
      return kNoErr;
    }
    BaseStation record;
    status = ImportConfigurationFile(fw::ToU16(path), record, true);
    if (status == kNoErr) status = OpenConfigDialog(&record, path);
  } catch (const std::bad_alloc&) {
    status = kNoMemoryErr;
  }
  if (status != kNoErr && status != kCanceledErr) ErrorDialog::ShowMessage(IDS_CONFIG_READ_FAILED, status);
  return status;
}

BOOL ChooserDialog::AskForConfigurationFile(HWND owner, std::wstring* path) {
  fw::FileDialogOptions options;
  options.owner = owner;
  options.filter = fw::LoadResString(IDS_CONFIG_FILTER);
  options.defaultExtension = fw::LoadResString(IDS_CONFIG_EXTENSION);
  options.fileName = fw::LoadResString(IDS_CONFIG_FILE_PATTERN);
  return fw::RunOpenFileDialog(options, path);
}

StatusCode ChooserDialog::OpenFileFromCommandLine(const wchar_t* path) {
  if (path != nullptr) return OpenConfigurationFile(path);
  std::wstring chosen;
  if (!AskForConfigurationFile(m_hWnd, &chosen)) return kCanceledErr;
  return OpenConfigurationFile(chosen);
}
