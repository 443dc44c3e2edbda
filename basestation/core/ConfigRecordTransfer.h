#pragma once
// The message sequences that move a station record over a configuration
// session: reading every requested property into the record, writing the
// record back (then "acFN" and "acRB"), and the identify blinking.
#include "common/StatusCode.h"

class BaseStation;
struct ConfigSession;

// Connects to the record's joined address text with its access password and
// reads every row of kPropertyRequestList into the record. Values the record
// refuses are dropped, and the record remembers their codes.
StatusCode ConfigSessionReadConfiguration(ConfigSession* session, BaseStation* record);

// Writes every property of kPropertyRequestList that the record can give
// (never "isAC", nor a code whose value the record refused when it was read
// and that still holds the record's default), then "acFN" and "acRB", in one
// send; the station stores the configuration and restarts.
StatusCode ConfigSessionWriteConfiguration(ConfigSession* session, const BaseStation* record);

// Starts ("lebl") or stops ("lebs") the identify blinking of the status light.
StatusCode ConfigSessionSetBlinking(ConfigSession* session, const BaseStation* record, bool on);
