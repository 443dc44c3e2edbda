#pragma once
// The small dialogs the long steps and the station manager ask the user
// through: the base-station password, the network password and the
// OK-or-Cancel question with captions of the caller's. The dialogs belong
// with the wizard's pages and plug in here; tests script the answers the
// same way.
//
// Until a dialog is set: a password prompt answers Cancel (logged), and the
// question is asked in a message box through the wizard's message function.
#include <windows.h>

#include <cstdint>
#include <string>

// IDOK with *password the typed text, or IDCANCEL. `station` names the
// station asked about; `password` comes in with the text to show first.
typedef INT_PTR (*BaseStationPasswordDialogRunner)(HWND parent, const std::wstring& station, std::wstring* password);
typedef INT_PTR (*NetworkPasswordDialogRunner)(HWND parent, const std::wstring& network, uint32_t securityLevel,
                                               std::wstring* password);
// Empty captions mean "OK" and "Cancel". IDOK or IDCANCEL.
typedef INT_PTR (*ConfirmDialogRunner)(HWND parent, const std::wstring& text, const std::wstring& cancelCaption,
                                       const std::wstring& okCaption);

void SetBaseStationPasswordDialogRunner(BaseStationPasswordDialogRunner runner);
void SetNetworkPasswordDialogRunner(NetworkPasswordDialogRunner runner);
void SetConfirmDialogRunner(ConfirmDialogRunner runner);

INT_PTR RunBaseStationPasswordDialog(HWND parent, const std::wstring& station, std::wstring* password);
INT_PTR RunNetworkPasswordDialog(HWND parent, const std::wstring& network, uint32_t securityLevel,
                                 std::wstring* password);
INT_PTR RunConfirmDialog(HWND parent, const std::wstring& text, const std::wstring& cancelCaption = std::wstring(),
                         const std::wstring& okCaption = std::wstring());
