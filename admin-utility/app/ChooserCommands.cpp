// The chooser's station commands: restart, software uploads (one station,
// several, the built-in image), configuring several stations from a file,
// and opening a station that is reset or in soft-reset mode.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "admin-utility/app/BuiltInFirmware.h"
#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/Operations.h"
#include "admin-utility/app/PasswordDialog.h"
#include "admin-utility/app/SoftResetDialog.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/OperationReport.h"
#include "admin-utility/ui/SettingNames.h"
#include "admin-utility/ui/SettingRefusals.h"
#include "admin-utility/ui/SystemHelpers.h"
#include "framework/FileDialog.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// The factory-default password.
const char kDefaultPassword[] = "tinsel";

// Upload flag: the station is being brought out of its reset state.
constexpr uint32_t kUploadFlagFromReset = 1;

BaseStationManager& Manager() {
  static BaseStationManager manager;
  return manager;
}

bool IsXMLFileName(const std::wstring& path) { return IsXMLConfigFileName(fw::ToU16(path)); }

}  // namespace

void ChooserDialog::BindStationCommands() {
  BindCommand(ID_STATION_RESTART, [this] { OnRestart(); });
  BindCommand(ID_STATION_UPLOAD_SOFTWARE, [this] { OnUploadSoftware(); });
  BindCommand(ID_STATION_UPLOAD_MULTIPLE, [this] { UploadSoftwareMultiple(); });
  BindCommand(ID_STATION_UPLOAD_DEFAULT, [this] { OnUploadDefaultSoftware(); });
  BindCommand(ID_STATION_CONFIGURE_MULTIPLE, [this] { ConfigureMultipleBaseStations(); });
}

BaseStation* ChooserDialog::AuthenticateStation(bool askPassword, bool severalStations) {
  int row = FirstSelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= m_stations.size()) return nullptr;
  if (askPassword) {
    std::string password;
    PasswordDialog dialog(this);
    // The prompt names what the password opens: the station by its name, or
    // its address when it has none, or how many stations are selected.
    const BaseStation& entry = *m_stations[static_cast<size_t>(row)];
    const size_t count = severalStations ? DistinctSelectedStations().size() : 1;
    if (count > 1)
      dialog.SetPrompt(fw::FormatResString(IDS_PASSWORD_PROMPT_SEVERAL, static_cast<int>(count)));
    else if (!entry.syNm.empty())
      dialog.SetPrompt(fw::FormatResString(IDS_PASSWORD_PROMPT_NAMED, fw::Utf8ToWide(entry.syNm).c_str()));
    else
      dialog.SetPrompt(
          fw::FormatResString(IDS_PASSWORD_PROMPT_ADDRESS, fw::Utf8ToWide(entry.JoinedAddressText()).c_str()));
    if (!dialog.GetPassword(password)) return nullptr;
    // Discovery goes on while the dialog is up: the entry may have gone.
    row = FirstSelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= m_stations.size()) return nullptr;
    m_stations[static_cast<size_t>(row)]->m_accessPassword = password;
  }
  return m_stations[static_cast<size_t>(row)].get();
}

INT_PTR ChooserDialog::AskAboutSelectedStation(UINT textId, UINT namedTextId) {
  // With several rows selected the command still acts on the first one
  // only: the question says which.
  const std::vector<int> rows = SelectedRows();
  if (rows.size() > 1 && static_cast<size_t>(rows[0]) < m_stations.size()) {
    const std::wstring name = fw::Utf8ToWide(m_stations[static_cast<size_t>(rows[0])]->syNm);
    return ErrorDialog::Ask(IDS_NOTE, namedTextId, TRUE, name.c_str());
  }
  return ErrorDialog::Ask(IDS_NOTE, textId, TRUE);
}

void ChooserDialog::OnRestart() {
  if (AskAboutSelectedStation(IDS_ASK_RESTART, IDS_ASK_RESTART_NAMED) != IDOK) return;
  BaseStation* station = AuthenticateStation(true);
  if (station == nullptr) return;
  // The operation works on a copy: discovery may drop the entry (a station
  // that leaves, a countdown that ends) while the progress dialog runs.
  BaseStation target(*station);
  StatusCode status = BaseStationRestart(Manager(), &target);
  if (status == kNoErr)
    RefreshStation(target);
  else
    ErrorDialog::ShowError(IDS_ACCESS_FAILED, status);
}

StatusCode ChooserDialog::ChooseFirmwareFile(HWND owner, std::vector<uint8_t>& bytes) {
  fw::FileDialogOptions options;
  options.owner = owner;
  options.filter = fw::LoadResString(IDS_FIRMWARE_FILTER);
  options.defaultExtension = fw::LoadResString(IDS_FIRMWARE_EXTENSION);
  std::wstring path;
  if (!fw::RunOpenFileDialog(options, &path)) return kCanceledErr;
  // A file larger than any image a station takes is refused before it is
  // read (kProtocolBadSizeErr).
  return ReadFirmwareFile(fw::ToU16(path), bytes);
}

void ChooserDialog::ShowUploadError(StatusCode status) {
  // A file too large to be software and an image for another model have
  // texts of their own in this context (FailureTexts.cpp).
  ErrorDialog::ShowError(IDS_UPLOAD_FAILED, status);
}

void ChooserDialog::OnUploadSoftware() {
  BaseStation* station = AuthenticateStation(false);
  if (station == nullptr) return;
  const uint32_t model = station->syAP;
  std::vector<uint8_t> image;
  StatusCode status = ChooseFirmwareFile(m_hWnd, image);
  // What is wrong with the file is told before the password is asked for.
  if (status == kNoErr) status = CheckSoftwareFile(image, model);
  if (status == kNoErr) {
    station = AuthenticateStation(true);
    if (station == nullptr) return;
    BaseStation target(*station);
    status = BaseStationUploadFirmwareWithProgress(Manager(), &target, image.size(), image.data(), 0);
    if (status == kNoErr) RefreshStation(target);
  }
  if (status != kNoErr) ShowUploadError(status);
}

void ChooserDialog::OnUploadDefaultSoftware() { UploadDefaultSoftware(nullptr, true, 0); }

StatusCode ChooserDialog::UploadDefaultSoftware(const std::string* password, bool ask, uint32_t flags) {
  const int row = FirstSelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= m_stations.size()) return kCanceledErr;
  fw::ResourceBytes image;
  const BaseStation& selected = *m_stations[static_cast<size_t>(row)];
  if (!FindBuiltInFirmwareFor(selected, BuiltInFirmwareModel(selected), UploadFailureContext(flags), &image))
    return kCanceledErr;
  if (ask && AskAboutSelectedStation(IDS_ASK_UPLOAD, IDS_ASK_UPLOAD_NAMED) != IDOK) return kCanceledErr;
  BaseStation* entry = AuthenticateStation(password == nullptr);
  if (entry == nullptr) return kCanceledErr;
  if (password != nullptr) entry->m_accessPassword = *password;
  BaseStation target(*entry);
  return UploadBuiltInSoftware(target, flags);
}

UINT ChooserDialog::UploadFailureContext(uint32_t flags) {
  // The built-in image was not chosen by the user: its failures are told
  // as an access to the station, and out of the reset state the session
  // used the factory-default password, which the user never typed.
  return (flags & kUploadFlagFromReset) ? IDS_RESET_ACCESS_FAILED : IDS_ACCESS_FAILED;
}

StatusCode ChooserDialog::UploadBuiltInSoftware(BaseStation& station, uint32_t flags) {
  fw::ResourceBytes image;
  if (!FindBuiltInFirmwareFor(station, BuiltInFirmwareModel(station), UploadFailureContext(flags), &image))
    return kCanceledErr;
  const StatusCode status = BaseStationUploadFirmwareWithProgress(Manager(), &station, image.size,
                                                                  static_cast<const uint8_t*>(image.data), flags);
  if (status == kNoErr)
    RefreshStation(station);
  else
    ErrorDialog::ShowError(UploadFailureContext(flags), status);
  return status;
}

void ChooserDialog::ShowMultiReport(const std::vector<BaseStation*>& stations, const std::vector<std::string>& names,
                                    const std::vector<StationResult>& perStation, UINT context, UINT noteId) {
  std::vector<OperationReportLine> lines;
  for (size_t i = 0; i < stations.size(); ++i) {
    const StationResult result =
        i < perStation.size() ? perStation[i] : StationResult{StationOutcome::kNotAttempted, kCanceledErr};
    OperationReportLine line;
    line.name = fw::Utf8ToWide(i < names.size() ? names[i] : std::string());
    line.address = fw::Utf8ToWide(stations[i]->JoinedAddressText());
    line.status = result.status;
    line.refused = result.refused;
    switch (result.outcome) {
      case StationOutcome::kDone: line.outcome = ReportOutcome::kDone; break;
      case StationOutcome::kDoneButRefused: line.outcome = ReportOutcome::kDoneButRefused; break;
      case StationOutcome::kStoredNotRestarted: line.outcome = ReportOutcome::kStoredNotRestarted; break;
      case StationOutcome::kFailed: line.outcome = ReportOutcome::kFailed; break;
      case StationOutcome::kCancelled: line.outcome = ReportOutcome::kCancelled; break;
      case StationOutcome::kNotAttempted: line.outcome = ReportOutcome::kNotAttempted; break;
    }
    lines.push_back(line);
  }
  ShowOperationReport(lines, context, noteId);
}

std::vector<const BaseStation*> ChooserDialog::DistinctSelectedStations() const {
  // Stations are told apart by their WAN MAC, or by their address when the
  // MAC is not known: every station whose MAC is unknown would otherwise
  // count as one.
  std::vector<const BaseStation*> entries;
  std::set<std::string> seen;
  for (int row : SelectedRows()) {
    if (static_cast<size_t>(row) >= m_stations.size()) continue;
    const BaseStation& entry = *m_stations[static_cast<size_t>(row)];
    if (seen.insert(StationKey(entry)).second) entries.push_back(&entry);
  }
  return entries;
}

void ChooserDialog::FinishMultiOperation(const std::vector<BaseStation*>& stations,
                                         const std::vector<std::string>& names,
                                         const std::vector<StationResult>& perStation, StatusCode status,
                                         UINT context, UINT noteId) {
  // A station that refused some settings took the others and restarted too;
  // one that refused to restart is not counted down.
  for (size_t i = 0; i < stations.size() && i < perStation.size(); ++i)
    if (perStation[i].outcome == StationOutcome::kDone || perStation[i].outcome == StationOutcome::kDoneButRefused)
      RefreshStation(*stations[i]);
  // A cancel before any station was contacted is no news; anything else is.
  if (std::any_of(perStation.begin(), perStation.end(),
                  [](const StationResult& r) { return r.outcome != StationOutcome::kNotAttempted; }))
    ShowMultiReport(stations, names, perStation, context, noteId);
  else
    ErrorDialog::ShowError(context, status);
}

void ChooserDialog::UploadSoftwareMultiple() {
  const size_t count = DistinctSelectedStations().size();
  if (count == 0) return;
  if (ErrorDialog::Ask(IDS_NOTE, IDS_ASK_UPLOAD_SEVERAL, TRUE, static_cast<int>(count)) != IDOK) return;
  // The file first: what is wrong with it is told before the password is
  // asked for. The stations' models differ; each is checked on its own.
  std::vector<uint8_t> image;
  StatusCode status = ChooseFirmwareFile(m_hWnd, image);
  if (status == kNoErr) status = CheckSoftwareFile(image, 0);
  if (status != kNoErr) {
    ShowUploadError(status);  // shows nothing for a cancel
    return;
  }
  BaseStation* first = AuthenticateStation(true, true);
  if (first == nullptr) return;
  const std::string password = first->m_accessPassword;
  std::vector<std::unique_ptr<BaseStation>> records;
  std::vector<BaseStation*> stations;
  std::vector<std::string> names;
  for (const BaseStation* entry : DistinctSelectedStations()) {
    std::unique_ptr<BaseStation> record(new BaseStation);
    record->AddAddresses(entry->Addresses());
    record->m_accessPassword = password;
    std::memcpy(record->m_wanMac, entry->m_wanMac, 6);
    // The model each station reported, so that an image for another model
    // is refused station by station (0: the station is asked).
    record->syAP = entry->syAP;
    stations.push_back(record.get());
    records.push_back(std::move(record));
    names.push_back(entry->syNm);
  }
  if (stations.empty()) return;
  std::vector<StationResult> perStation;
  status = BaseStationUploadFirmwareMulti(Manager(), stations, image.size(), image.data(), 0, &perStation);
  FinishMultiOperation(stations, names, perStation, status, IDS_UPLOAD_FAILED);
}

namespace {

// A configuration file's bytes, put on top of a station's own settings.
struct ConfigurationFile {
  std::vector<uint8_t> bytes;
  bool xml;
  bool us;  // the window offers the America Online kinds
  // The first station the file would give a value that the configuration
  // window refuses (its record is left as the file made it: the update
  // stops there), and the value at fault. Filled on the operation's thread,
  // read after it.
  mutable const BaseStation* refusedStation = nullptr;
  mutable RefusedSetting refused;
};

// A value the window would refuse if the user typed it is refused from the
// file too, unless the station itself holds it.
StatusCode ApplyConfigurationFile(BaseStation& station, const void* context) {
  const ConfigurationFile* file = static_cast<const ConfigurationFile*>(context);
  const BaseStation held(station);
  StatusCode status = ApplyConfigurationToStation(file->xml, file->bytes, station);
  if (status != kNoErr) return status;
  const RefusedSetting refused = FirstRefusedSetting(station, held, file->us);
  if (!refused) return kNoErr;
  file->refusedStation = &station;
  file->refused = refused;
  return kStationEditRefusedErr;
}

}  // namespace

void ChooserDialog::ConfigureMultipleBaseStations() {
  if (DistinctSelectedStations().empty()) return;
  // A station's open window holds the settings it read: its Update would
  // write them back over what the file changed, as a second window on one
  // station would. The user finishes with that window first.
  for (const BaseStation* entry : DistinctSelectedStations()) {
    if (!BringForwardWindowOf(*entry)) continue;
    const std::wstring name = fw::Utf8ToWide(entry->syNm.empty() ? entry->JoinedAddressText() : entry->syNm);
    ErrorDialog::ShowMessageFormatted(IDS_MULTI_WINDOW_OPEN, 0, FALSE, name.c_str());
    return;
  }
  // The file first, as for software: a file that is none is told before the
  // password is asked for.
  std::wstring path;
  if (!AskForConfigurationFile(m_hWnd, &path)) return;
  ConfigurationFile file;
  file.xml = IsXMLFileName(path);
  file.us = WindowOffersAolKinds();
  StatusCode status = ReadConfigFile(fw::ToU16(path), file.bytes);
  // Read once into a record of its own, so that a file that is no
  // configuration file is reported before any station is touched.
  BaseStation check;
  if (status == kNoErr) status = ImportConfigurationBytes(file.xml, file.bytes, check, true);
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_CONFIG_READ_FAILED);
    return;
  }
  BaseStation* first = AuthenticateStation(true, true);
  if (first == nullptr) return;
  const std::string password = first->m_accessPassword;

  // Each station gets its own configuration, read with the entered
  // password, with the file's settings on top: a file that holds a few
  // settings changes only those, and a station that cannot be read is not
  // written. Its own admin password stays unless the file carries one, its
  // MAC addresses in every case, and its name, location, description and
  // MAC overrides unless the file was saved from it.
  std::vector<std::unique_ptr<BaseStation>> records;
  std::vector<BaseStation*> stations;
  std::vector<std::string> names;
  for (const BaseStation* entry : DistinctSelectedStations()) {
    std::unique_ptr<BaseStation> record(new BaseStation);
    record->AddAddresses(entry->Addresses());
    std::memcpy(record->m_wanMac, entry->m_wanMac, 6);
    record->m_accessPassword = password;
    stations.push_back(record.get());
    records.push_back(std::move(record));
    names.push_back(entry->syNm);
  }
  if (stations.empty()) return;
  std::vector<StationResult> perStation;
  status = BaseStationUpdateConfigurationMulti(Manager(), stations, ApplyConfigurationFile, &file, &perStation);
  if (status == kStationEditRefusedErr && file.refusedStation != nullptr) {
    // Nothing was written: the file is at fault, and the window's own
    // warning says what to change.
    const size_t i = static_cast<size_t>(std::find(stations.begin(), stations.end(), file.refusedStation) - stations.begin());
    const std::string name = i < names.size() && !names[i].empty() ? names[i] : file.refusedStation->JoinedAddressText();
    ErrorDialog::ShowMessageText(fw::FormatResString(IDS_MULTI_FILE_VALUE_REFUSED, SettingName(file.refused.code).c_str(),
                                                     fw::Utf8ToWide(name).c_str(),
                                                     RefusedSettingMessage(file.refused, *file.refusedStation).c_str()));
    return;
  }
  FinishMultiOperation(stations, names, perStation, status, IDS_ACCESS_FAILED, IDS_MULTI_REPORT_IDENTITY_KEPT);
}

void ChooserDialog::SoftReset(const BaseStation& entry) {
  BaseStation target(entry);  // the entry may go while the dialogs run
  BaseStation* station = &target;
  std::string password;
  std::vector<uint8_t> key;
  uint32_t keyMode = 0;
  BOOL disableRadius = FALSE, resetAccessControl = FALSE;
  SoftResetDialog dialog(this);
  if (!dialog.Run(password, key, keyMode, disableRadius, resetAccessControl)) return;
  station->syPW = password;
  station->SetWepKey(key, keyMode);
  if (disableRadius) {
    station->raFl &= ~1u;
    station->raF2 &= ~1u;
  }
  if (resetAccessControl) {
    station->acEn = 0;
    station->naAF &= ~1u;
  }
  // The record's own flags are not the station's: the choices are applied
  // to the settings the write reads from the station.
  SoftResetChoices choices;
  choices.disableRadius = disableRadius != FALSE;
  choices.resetAccessControl = resetAccessControl != FALSE;
  StatusCode status = BaseStationSoftResetWrite(Manager(), station, choices);
  if (status == kNoErr)
    RefreshStation(*station);
  else
    ErrorDialog::ShowError(IDS_RESET_ACCESS_FAILED, status);  // it used the factory-default password
}

void ChooserDialog::OpenSelectedBaseStation() {
  int row = FirstSelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= m_stations.size()) return;
  BaseStation* station = m_stations[static_cast<size_t>(row)].get();
  if (station->m_stateFlags & kStationStateReset) {
    if (AskAboutSelectedStation(IDS_ASK_RESET_UPLOAD, IDS_ASK_RESET_UPLOAD_NAMED) != IDOK) return;
    const std::string password = kDefaultPassword;
    UploadDefaultSoftware(&password, false, kUploadFlagFromReset);
    return;
  }
  if (station->m_stateFlags & kStationStateSoftReset) {
    SoftReset(*station);
    return;
  }
  OpenStationForConfiguration(*station);
}
