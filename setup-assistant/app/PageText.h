#pragma once
// Small helpers the wizard's pages share: the model's name and header
// picture, texts set at run time that keep an access key, MAC address text,
// the pages' error box, and a bounded edit's refusal.
#include <windows.h>

#include <cstdint>
#include <string>

class CBaseStation;
class CConfigPage;
class CAEdit;

// "Ventora Corvane" for product id 102, else "Ventora Dravone"; the larger
// model's name without a station.
std::wstring ModelNameOf(const CBaseStation* station);
// Points the sheet's header at the station's model picture (the larger
// model's without a station).
void ShowModelHeader(CConfigPage* page, const CBaseStation* station);
void ShowNeutralHeader(CConfigPage* page);

// The text with "&" before the first occurrence of `key` (its first
// character when `key` is null or missing), any "&" of its own doubled, so
// that a control whose text comes from the string table keeps its access
// key.
std::wstring WithAccessKey(const std::wstring& text, const wchar_t* key = nullptr);
void SetTextWithAccessKey(HWND parent, UINT id, const std::wstring& text, const wchar_t* key = nullptr);

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::wstring MacAddressText(const uint8_t mac[6]);

// What names the station to the user in a prompt: its name, or its MAC
// address (as the station lists show it) when it has none.
std::wstring StationNameForPrompt(const CBaseStation& station);

// What a failed operation on a station means, in words, and what to try
// (the failure texts both programs share); the caller puts the status
// after it.
std::wstring FailureCauseText(int32_t status);

// An error box (stop icon) with the string; "Error In Page" when the
// string is missing, and the same words, fixed in the code, when that is
// missing too.
void ShowPageError(UINT stringId);

// A field the user must mend: a warning with the text, then the field's
// whole text selected and the keyboard in it.
void WarnAboutField(HWND field, const std::wstring& text);

// When the edit's text is longer than the station can store (a text the
// program put there, since typing is bounded), tells the user, selects it
// and answers false.
bool CheckEditFits(CAEdit& edit);

// Selects the whole text of an edit, scrolls to the caret and focuses it.
void SelectAllAndFocus(HWND edit);

// Whether a network password for a WEP level (2 or 3) is kept. One that is
// not a key of the level's size (5 or 13 characters, 10 or 26 hexadecimal
// digits) may be a pass phrase the station makes its key of, which other
// computers cannot: the user is asked, and No puts the keyboard in the
// field. Other levels: true.
bool ConfirmWepPassword(HWND field, uint32_t securityLevel, const std::wstring& password);
