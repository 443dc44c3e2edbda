#include "basestation/core/ConfigRecordTransfer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/core/LibraryLog.h"
#include "basestation/core/PropertyTables.h"

namespace {

// The values of a read reply, held until its terminator has arrived: a
// reply that fails part-way leaves the record as it was.
struct ReadInto {
  struct Value {
    uint32_t code;
    std::vector<uint8_t> bytes;
    bool dropped;  // too large to keep: only its code came
  };
  std::vector<Value> values;
  int settingsLists;  // seen in this reply, counted up to 2
  bool outOfMemory;
};

void CollectValue(void* context, uint32_t code, const uint8_t* bytes, size_t length) {
  ReadInto* into = static_cast<ReadInto*>(context);
  // The settings list comes compressed: a few kilobytes may stand for hundreds
  // of kilobytes of text to read. A station answers each code once; a reply
  // that gives the list again is not let multiply that work.
  if (code == FourCC("Prof") && ++into->settingsLists > 1) {
    if (into->settingsLists == 2)
      LibraryLog("Configuration read: the station sent its settings list more than once; the first is kept");
    into->settingsLists = 2;
    return;
  }
  try {
    into->values.push_back({code, std::vector<uint8_t>(bytes, bytes + length), false});
  } catch (const std::bad_alloc&) {
    into->outOfMemory = true;
  }
}

// The value-less elements that close a configuration write.
constexpr uint32_t kCodeFinish = FourCC("acFN");
constexpr uint32_t kCodeRestart = FourCC("acRB");

std::string CodeText(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char(code >> shift);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

// A value too large to keep: the record is told its code once the whole
// reply has arrived.
void CollectDropped(void* context, uint32_t code, uint32_t size) {
  ReadInto* into = static_cast<ReadInto*>(context);
  LibraryLog("Configuration read: the station's %s holds %u bytes, more than the library keeps of one value; "
             "it was left out",
             CodeText(code).c_str(), unsigned(size));
  try {
    into->values.push_back({code, {}, true});
  } catch (const std::bad_alloc&) {
    into->outOfMemory = true;
  }
}

// Appends "code (status)" to a list for the log.
void Note(std::string& list, uint32_t code, int32_t status) {
  if (!list.empty()) list += ", ";
  list += CodeText(code) + " (" + std::to_string(status) + ")";
}

// What a write's reply says, element by element (see ReadWriteReply).
struct WriteReply {
  const std::vector<uint32_t>* untouched;
  std::vector<RefusedElement>* refused;  // every refusal that fails the write, when the caller asks
  StatusCode refusal;
  uint32_t refusedCode;
  std::string failing, declined;
  bool outOfMemory;
};

bool NoteReplyElement(void* context, const ConfigElementStatus& reply) {
  WriteReply* into = static_cast<WriteReply*>(context);
  if (reply.status == 0) return true;
  const uint32_t code = reply.header.code;
  if (code != 0 && std::find(into->untouched->begin(), into->untouched->end(), code) != into->untouched->end()) {
    Note(into->declined, code, reply.status);
    return true;
  }
  if (code != 0) Note(into->failing, code, reply.status);
  if (into->refused != nullptr) {
    try {
      into->refused->push_back(RefusedElement{code, reply.status});
    } catch (const std::bad_alloc&) {
      into->outOfMemory = true;
      return false;
    }
  }
  if (into->refusal == kNoErr) {
    into->refusal = reply.status;
    into->refusedCode = code;
  }
  return true;
}

// Reads a write's reply elements up to the terminator. The result is the
// first refusing status among them (the terminator's included) and, when
// outRefusedCode is given, the code of the element that carried it (0 for
// the terminator), except that a property in untouched (handed back exactly
// as the station gave it) may be declined without failing the write: a
// station need not take back what it would not store. Every refusal is
// logged by name. A reply that goes on far past the `sent` elements, which
// would hold the write and grow the log without end, ends it with kSizeErr.
StatusCode ReadWriteReply(ConfigSession* session, const char* what, uint32_t sent,
                          const std::vector<uint32_t>& untouched, StatusCode* outRefusal,
                          uint32_t* outRefusedCode, std::vector<RefusedElement>* outRefused = nullptr) {
  WriteReply reply = {&untouched, outRefused, kNoErr, 0, {}, {}, false};
  StatusCode err = ConfigSessionReadStatusElements(session, kConfigReplyTimeout, sent, NoteReplyElement, &reply);
  if (err == kNoErr && reply.outOfMemory) err = kProtocolNoMemoryErr;
  if (err != kNoErr) return err;
  if (!reply.failing.empty()) LibraryLog("%s: the station refused %s", what, reply.failing.c_str());
  if (reply.refusal != kNoErr && reply.failing.empty())
    LibraryLog("%s: the station ended its reply with status %d", what, int(reply.refusal));
  if (!reply.declined.empty())
    LibraryLog("%s: the station declined values that were not changed: %s", what, reply.declined.c_str());
  *outRefusal = reply.refusal;
  if (outRefusedCode != nullptr) *outRefusedCode = reply.refusedCode;
  return kNoErr;
}

}  // namespace

StatusCode ConfigSessionReadConfiguration(ConfigSession* session, BaseStation* record) {
  if (session == nullptr || record == nullptr) return kParamErr;
  ConfigOperationBound bound(session);
  StatusCode err = ConfigSessionConnect(session, record->JoinedAddressText().c_str(), 0);
  if (err != kNoErr) return err;
  std::vector<uint32_t> triples;
  try {
    triples.reserve(kPropertyRequestListCount * 3);
  } catch (const std::bad_alloc&) {
    return kProtocolNoMemoryErr;
  }
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    triples.push_back(kPropertyRequestList[i].code);
    triples.push_back(kPropertyRequestList[i].flags);
    triples.push_back(0);
  }
  err = ConfigSessionRequestProperties(session, 0, record->m_accessPassword.c_str(), kPropertyRequestListCount,
                                       triples.data());
  if (err != kNoErr) return err;
  err = ConfigSessionReadHeader(session, 0, kConfigReplyTimeout, nullptr);
  if (err != kNoErr) return err;
  ReadInto into = {{}, 0, false};
  err = ConfigSessionReadPropertyElements(session, kConfigReplyTimeout, kPropertyRequestListCount, CollectValue,
                                          CollectDropped, &into);
  if (err == kNoErr && into.outOfMemory) err = kProtocolNoMemoryErr;
  if (err != kNoErr) return err;
  // Refusals of an earlier read say nothing about this one.
  record->ClearRefusedProperties();
  // A value the record refuses, or one too large to keep, is dropped; the
  // record notes the code so that a later write leaves the station's own
  // setting alone.
  for (const ReadInto::Value& value : into.values) {
    if (value.dropped)
      record->DropPropertyValue(value.code);
    else
      record->SetPropertyBytes(value.code, value.bytes.size(), value.bytes.data());
  }
  record->NoteReadValues();
  return ConfigSessionClose(session);
}

StatusCode ConfigSessionWriteConfiguration(ConfigSession* session, const BaseStation* record) {
  return ConfigSessionWriteConfigurationNotingRefusals(session, record, nullptr);
}

namespace {

bool IsSettingCode(uint32_t code) { return code != 0 && code != kCodeFinish && code != kCodeRestart; }

// The write's result for a reply whose first refusing element this is.
StatusCode WriteResultFor(const RefusedElement& first) {
  return IsSettingCode(first.code) ? SettingRefusedStatus(first.status) : StationReplyStatus(first.status);
}

// Whether status is the result of a whole reply that refused these elements
// (a write that failed before or while its reply was read hands back none):
// a status the station gave the whole request names no element, and the
// result of a cut-short or cancelled operation is none of them.
bool ResultOfTheseRefusals(StatusCode status, const std::vector<RefusedElement>& refused) {
  return !refused.empty() && status == WriteResultFor(refused.front());
}

}  // namespace

bool WriteTookAllButSettings(StatusCode status, const std::vector<RefusedElement>& refused) {
  if (!ResultOfTheseRefusals(status, refused)) return false;
  for (const RefusedElement& element : refused)
    if (!IsSettingCode(element.code)) return false;
  return true;
}

std::vector<RefusedElement> RefusedSettingsAmong(const std::vector<RefusedElement>& refused) {
  std::vector<RefusedElement> settings;
  for (const RefusedElement& element : refused)
    if (IsSettingCode(element.code)) settings.push_back(element);
  return settings;
}

bool WriteStoredButNotRestarted(StatusCode status, const std::vector<RefusedElement>& refused,
                                int32_t* outRestartStatus) {
  if (!ResultOfTheseRefusals(status, refused)) return false;
  const RefusedElement* restart = nullptr;
  for (const RefusedElement& element : refused) {
    if (element.code == kCodeRestart)
      restart = &element;
    else if (!IsSettingCode(element.code))
      return false;  // the closing "acFN" or the whole request: nothing is known to be kept
  }
  if (restart == nullptr) return false;
  if (outRestartStatus != nullptr) *outRestartStatus = restart->status;
  return true;
}

StatusCode ConfigSessionWriteConfigurationNotingRefusals(ConfigSession* session, const BaseStation* record,
                                                         std::vector<RefusedElement>* refused) {
  if (refused != nullptr) refused->clear();
  if (session == nullptr || record == nullptr) return kParamErr;
  // A settings list grown past what a container may hold cannot go. Left
  // out, the profiles the user edited would be lost while the write reports
  // success: nothing is sent. One the user did not change is left out, and
  // the station keeps its own.
  {
    std::vector<uint8_t> list;
    if (record->GetPropertyBytes(FourCC("Prof"), list) == kSizeErr && record->ProfilesChangedSinceRead()) {
      LibraryLog("Configuration write: the changed settings list is too large to send; nothing was sent");
      return kProfilesTooLargeErr;
    }
  }
  ConfigOperationBound bound(session);
  StatusCode err = ConfigSessionConnect(session, record->JoinedAddressText().c_str(), 0);
  if (err != kNoErr) return err;
  err = ConfigSessionSendRequest(session, 0, record->m_accessPassword.c_str(), kConfigCommandWriteProperties,
                                 kConfigStreamedBody, nullptr);
  if (err != kNoErr) return err;
  err = ConfigSessionReadHeader(session, 0, kConfigReplyTimeout, nullptr);
  if (err != kNoErr) return err;

  // A value the station sent but the record could not hold is not in the
  // record: sending what the record has would put the library's default in
  // place of the station's own setting. Such a code is left out while it
  // still holds the default; a value set since then is the caller's and goes.
  std::unique_ptr<BaseStation> defaults;
  if (!record->GetRefusedProperties().empty()) {
    try {
      defaults.reset(new BaseStation());
    } catch (const std::bad_alloc&) {
      return kProtocolNoMemoryErr;
    }
  }
  std::vector<uint8_t> value, fallback;
  // Properties handed back exactly as the station gave them on the read.
  std::vector<uint32_t> untouched;
  uint32_t sent = 0;
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    const PropertyRequestRow& row = kPropertyRequestList[i];
    if (row.code == FourCC("isAC")) continue;
    if (record->GetPropertyBytes(row.code, value) != kNoErr) continue;
    // What the record derives from the model goes back as the station
    // reported it, so that the library's additions (and removals, such as
    // "OMAC") never end up in the station's own store, and a station that
    // declines it has lost no setting.
    if (IsModelDerivedProperty(row.code)) {
      try {
        record->GetValueAsRead(row.code, value);
      } catch (const std::bad_alloc&) {
        return kProtocolNoMemoryErr;
      }
    }
    if (record->WasPropertyRefused(row.code)) {
      fallback.clear();
      defaults->GetPropertyBytes(row.code, fallback);
      if (fallback == value) continue;
    }
    if (record->IsValueAsRead(row.code, value) || IsModelDerivedProperty(row.code)) {
      try {
        untouched.push_back(row.code);
      } catch (const std::bad_alloc&) {
        return kProtocolNoMemoryErr;
      }
    }
    ConfigElementHeader element = {row.code, row.flags, uint32_t(value.size())};
    err = ConfigSessionWriteElement(session, kConfigOptionBuffered, &element, value.empty() ? nullptr : value.data());
    if (err != kNoErr) return err;
    ++sent;
  }
  const ConfigElementHeader closing[2] = {{kCodeFinish, 0, 0}, {kCodeRestart, 0, 0}};
  for (const ConfigElementHeader& element : closing) {
    err = ConfigSessionWriteElement(session, kConfigOptionBuffered, &element, nullptr);
    if (err != kNoErr) return err;
    ++sent;
  }
  err = ConfigSessionWriteTerminator(session, kConfigOptionBuffered, 0);
  if (err == kNoErr) err = ConfigSessionFlush(session, kConfigReplyTimeout);
  if (err != kNoErr) return err;
  // A station that refuses a changed setting, or the closing "acFN" or
  // "acRB", has not been updated as asked: that is the write's result. A
  // refused setting is told as one, whatever number the station gave it.
  StatusCode refusal = kNoErr;
  uint32_t refusedCode = 0;
  err = ReadWriteReply(session, "Configuration write", sent, untouched, &refusal, &refusedCode, refused);
  if (err != kNoErr) {
    // A reply cut short says nothing certain of what the station kept.
    if (refused != nullptr) refused->clear();
    return err;
  }
  err = ConfigSessionClose(session);
  if (refusal == kNoErr) return err;
  return WriteResultFor(RefusedElement{refusedCode, refusal});
}

namespace {

void StoreModel(void* context, uint32_t code, const uint8_t* bytes, size_t length) {
  if (code == FourCC("syAP") && length == 4) *static_cast<uint32_t*>(context) = ReadBE32(bytes);
}

}  // namespace

StatusCode ConfigSessionReadModel(ConfigSession* session, const BaseStation* record, uint32_t* outModel) {
  if (session == nullptr || record == nullptr || outModel == nullptr) return kParamErr;
  ConfigOperationBound bound(session);
  StatusCode err = ConfigSessionConnect(session, record->JoinedAddressText().c_str(), 0);
  if (err != kNoErr) return err;
  uint32_t flags = 0;
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i)
    if (kPropertyRequestList[i].code == FourCC("syAP")) flags = kPropertyRequestList[i].flags;
  const uint32_t triple[3] = {FourCC("syAP"), flags, 0};
  err = ConfigSessionRequestProperties(session, 0, record->m_accessPassword.c_str(), 1, triple);
  if (err == kNoErr) err = ConfigSessionReadHeader(session, 0, kConfigReplyTimeout, nullptr);
  uint32_t model = 0;
  if (err == kNoErr)
    err = ConfigSessionReadPropertyElements(session, kConfigReplyTimeout, 1, StoreModel, nullptr, &model);
  if (err != kNoErr) return err;
  err = ConfigSessionClose(session);
  if (err != kNoErr) return err;
  *outModel = model;
  return kNoErr;
}

StatusCode ConfigSessionUploadFirmwareToStation(ConfigSession* session, const BaseStation* record, uint32_t count,
                                                const void* bytes, uint32_t options, int32_t timeoutMs) {
  if (session == nullptr || record == nullptr || bytes == nullptr || count == 0) return kProtocolBadParamErr;
  if (count > kMaxFirmwareImageSize) return kProtocolBadSizeErr;
  // The image is checked (and its checksum found) once, before anything is
  // asked of the station.
  const uint32_t command = ChooseUploadCommand(bytes, count);
  std::vector<uint8_t> padded;
  FirmwareUploadBody body;
  StatusCode prepared = command == kConfigCommandOtherUpload ? PrepareOtherUpload(bytes, count, &body)
                                                             : PrepareFirmwareUpload(bytes, count, padded, &body);
  if (prepared != kNoErr) return prepared;
  // The flash wait keeps its whole time, and what comes before and after
  // it (asking the station its model, sending the image, the restart) the
  // time any operation has: a station that paces its answers a byte at a
  // time still ends the upload.
  ConfigOperationBound bound(session, kConfigFlashWriteTimeout + kConfigOperationBound);
  const uint32_t imageModel = body.model;
  if (imageModel != 0) {
    uint32_t stationModel = record->syAP;
    if (stationModel == 0) {
      // A station may take uploads and nothing else (one brought back from
      // its reset state, say): one that does not answer the question is
      // given the image as before, unchecked.
      StatusCode err = ConfigSessionReadModel(session, record, &stationModel);
      if (err != kNoErr) {
        if (ConfigSessionIsAborted(session)) return err;
        ConfigSessionClose(session);  // the upload starts on a connection of its own
        stationModel = 0;
        LibraryLog("Firmware upload: asking the station at %s for its model failed (%d)",
                   record->JoinedAddressText().c_str(), int(err));
      }
    }
    if (stationModel == 0) {
      LibraryLog("Firmware upload: the station at %s does not say its model; the image for model %u goes unchecked",
                 record->JoinedAddressText().c_str(), unsigned(imageModel));
    } else if (stationModel != imageModel) {
      LibraryLog("Firmware upload: the image is for model %u, the station at %s is model %u; nothing was sent",
                 unsigned(imageModel), record->JoinedAddressText().c_str(), unsigned(stationModel));
      return kProtocolIncorrectFirmwareErr;
    }
  }
  return ConfigSessionUploadPrepared(session, options, timeoutMs, record->JoinedAddressText().c_str(),
                                     record->m_accessPassword.c_str(), command, body);
}

StatusCode ConfigSessionSetBlinking(ConfigSession* session, const BaseStation* record, bool on) {
  if (session == nullptr || record == nullptr) return kParamErr;
  ConfigOperationBound bound(session);
  StatusCode err = ConfigSessionConnect(session, record->JoinedAddressText().c_str(), 0);
  if (err != kNoErr) return err;
  err = ConfigSessionSendRequest(session, 0, record->m_accessPassword.c_str(), kConfigCommandWriteProperties,
                                 kConfigStreamedBody, nullptr);
  if (err != kNoErr) return err;
  err = ConfigSessionReadHeader(session, 0, kConfigReplyTimeout, nullptr);
  if (err != kNoErr) return err;
  ConfigElementHeader element = {on ? FourCC("lebl") : FourCC("lebs"), 0, 0};
  err = ConfigSessionWriteElement(session, 0, &element, nullptr);
  if (err == kNoErr) err = ConfigSessionWriteTerminator(session, 0, 0);
  // A station that refuses to blink says so in the element's status.
  StatusCode refusal = kNoErr;
  if (err == kNoErr) err = ReadWriteReply(session, on ? "Identify" : "Identify end", 1, {}, &refusal, nullptr);
  if (err != kNoErr) return err;
  err = ConfigSessionClose(session);
  return refusal != kNoErr ? StationReplyStatus(refusal) : err;
}
