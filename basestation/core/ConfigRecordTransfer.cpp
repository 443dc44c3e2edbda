#include "basestation/core/ConfigRecordTransfer.h"

#include <memory>
#include <new>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/PropertyTables.h"

namespace {

void StoreIntoRecord(void* context, uint32_t code, const uint8_t* bytes, size_t length) {
  // A value the record refuses is dropped; the record notes the code so that
  // a later write leaves the station's own setting alone.
  static_cast<BaseStation*>(context)->SetPropertyBytes(code, length, bytes);
}

}  // namespace

StatusCode ConfigSessionReadConfiguration(ConfigSession* session, BaseStation* record) {
  if (session == nullptr || record == nullptr) return kParamErr;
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
  // Refusals of an earlier read say nothing about this one.
  record->ClearRefusedProperties();
  err = ConfigSessionReadPropertyElements(session, kConfigReplyTimeout, StoreIntoRecord, record);
  if (err != kNoErr) return err;
  return ConfigSessionClose(session);
}

StatusCode ConfigSessionWriteConfiguration(ConfigSession* session, const BaseStation* record) {
  if (session == nullptr || record == nullptr) return kParamErr;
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
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    const PropertyRequestRow& row = kPropertyRequestList[i];
    if (row.code == FourCC("isAC")) continue;
    if (record->GetPropertyBytes(row.code, value) != kNoErr) continue;
    if (record->WasPropertyRefused(row.code)) {
      fallback.clear();
      defaults->GetPropertyBytes(row.code, fallback);
      if (fallback == value) continue;
    }
    ConfigElementHeader element = {row.code, row.flags, uint32_t(value.size())};
    err = ConfigSessionWriteElement(session, kConfigOptionBuffered, &element, value.empty() ? nullptr : value.data());
    if (err != kNoErr) return err;
  }
  const ConfigElementHeader closing[2] = {{FourCC("acFN"), 0, 0}, {FourCC("acRB"), 0, 0}};
  for (const ConfigElementHeader& element : closing) {
    err = ConfigSessionWriteElement(session, kConfigOptionBuffered, &element, nullptr);
    if (err != kNoErr) return err;
  }
  err = ConfigSessionWriteTerminator(session, kConfigOptionBuffered, 0);
  if (err == kNoErr) err = ConfigSessionFlush(session, kConfigReplyTimeout);
  if (err != kNoErr) return err;
  for (;;) {
    ConfigElementStatus reply;
    err = ConfigSessionReadElementValue32(session, 0, kConfigReplyTimeout, &reply);
    if (err != kNoErr) return err;
    if (reply.header.code == 0) break;
  }
  return ConfigSessionClose(session);
}

StatusCode ConfigSessionSetBlinking(ConfigSession* session, const BaseStation* record, bool on) {
  if (session == nullptr || record == nullptr) return kParamErr;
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
  while (err == kNoErr) {
    ConfigElementStatus reply;
    err = ConfigSessionReadElementValue32(session, 0, kConfigReplyTimeout, &reply);
    if (err == kNoErr && reply.header.code == 0) break;
  }
  if (err != kNoErr) return err;
  return ConfigSessionClose(session);
}
