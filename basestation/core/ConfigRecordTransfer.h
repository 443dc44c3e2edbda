#pragma once
// The message sequences that move a station record over a configuration
// session: reading every requested property into the record, writing the
// record back (then "acFN" and "acRB"), and the identify blinking.
#include <cstdint>
#include <vector>

#include "common/StatusCode.h"

class BaseStation;
struct ConfigSession;

// A configuration write refused before anything was sent: the settings list
// (the profiles) that the user changed is too large for a container.
enum : StatusCode { kProfilesTooLargeErr = -6780 };

// Each of these operations ends within kConfigOperationBound (ConfigSession.h)
// however slowly the station sends, with kSocketWaitErr past it; an upload
// within kConfigFlashWriteTimeout more. A reply far longer than what was
// asked or sent ends the operation with kSizeErr.

// Connects to the record's joined address text with its access password and
// reads every row of kPropertyRequestList into the record. Values the record
// refuses are dropped, and the record remembers their codes; so are values
// larger than kConfigMaxValueSize, read past without being kept, their
// properties back at the record's defaults (BaseStation::DropPropertyValue).
// The record also notes what every property then holds
// (BaseStation::NoteReadValues). A read that fails keeps nothing of the
// reply: the record is left as it was.
StatusCode ConfigSessionReadConfiguration(ConfigSession* session, BaseStation* record);

// Writes every property of kPropertyRequestList that the record can give
// (never "isAC", nor a code whose value the record refused when it was read
// and that still holds the record's default), then "acFN" and "acRB", in one
// send; the station stores the configuration and restarts. The result is the
// first refusing status in the station's reply: of "acFN", "acRB" or the
// whole request (StationReplyStatus, ConfigMessage.h), or of a property
// whose value differs from the one the station gave on the read (for a
// record never read, of any property), the property's status made a
// SettingRefusedStatus (ConfigMessage.h). A property written back exactly
// as read may be declined without failing the write, as may the capability
// and link codes that the record derives from the model ("fe01", "feat",
// "LLnk", "WLnk"). Refusals are logged
// (LibraryLog) with the properties' codes.
// A changed settings list too large to send fails the write with
// kProfilesTooLargeErr before anything is sent.
StatusCode ConfigSessionWriteConfiguration(ConfigSession* session, const BaseStation* record);

// One element of a write that the station refused, with the status it gave;
// code 0 for the reply's terminator.
struct RefusedElement {
  uint32_t code;
  int32_t status;
  bool operator==(const RefusedElement& other) const { return code == other.code && status == other.status; }
};
// The same write, also handing back every element the station refused, in
// the order of its reply (a value written back as read and declined is
// none; a write that fails before its reply has been read whole hands back
// none). What the station then kept is told by the two below.
StatusCode ConfigSessionWriteConfigurationNotingRefusals(ConfigSession* session, const BaseStation* record,
                                                         std::vector<RefusedElement>* refused);
// Whether a write that ended with status, its reply refusing these
// elements, was taken but for some of its settings: the station named one
// or more refused elements, every one a setting (none the closing "acFN",
// the restart "acRB" or the terminator), and status is the first one's
// refusal. It stored the other settings and restarted. A status the station
// gave the whole request names nothing: a plain failure.
bool WriteTookAllButSettings(StatusCode status, const std::vector<RefusedElement>& refused);
// Whether such a write was stored but not put to use: the station took the
// closing "acFN" and every setting but those it refused by name (perhaps
// none), then refused the restart "acRB". It holds the new settings and
// needs a restart to use them; outRestartStatus (may be null) gets the
// status it gave "acRB".
bool WriteStoredButNotRestarted(StatusCode status, const std::vector<RefusedElement>& refused,
                                int32_t* outRestartStatus = nullptr);
// The settings among a write's refused elements, in their order.
std::vector<RefusedElement> RefusedSettingsAmong(const std::vector<RefusedElement>& refused);

// The station's model code ("syAP"), asked of the station itself with the
// record's address and password: 0 when the station does not say.
StatusCode ConfigSessionReadModel(ConfigSession* session, const BaseStation* record, uint32_t* outModel);

// Uploads an image to the record's station, choosing the command by the
// image (command 4 for 2 MiB or more that are no archive, else command 3),
// time-out timeoutMs. Refused before anything is sent: an image larger than
// kMaxFirmwareImageSize (kProtocolBadSizeErr), and a headed image whose model
// code differs from the station's (kProtocolIncorrectFirmwareErr; a wrong
// image can leave a station unusable). The station's model is the record's
// "syAP", or, when the record does not know it, what the station says; an
// image whose header names no model, or for a station that will not say its
// model, goes as it is. The question is part of the upload and ends within
// its bound.
StatusCode ConfigSessionUploadFirmwareToStation(ConfigSession* session, const BaseStation* record, uint32_t count,
                                                const void* bytes, uint32_t options, int32_t timeoutMs);

// Starts ("lebl") or stops ("lebs") the identify blinking of the status
// light; a station that refuses the element gives its status.
StatusCode ConfigSessionSetBlinking(ConfigSession* session, const BaseStation* record, bool on);
