// The Olimexino board over USB: the library bound at run time, finding the board, and the two
// vendor requests of one measurement.
#pragma once

#include <usb.h>

// Closes the previous board, binds the library afresh and opens the board; null if none.
usb_dev_handle* ConnectBoard();
// Closes the current board, if one is open (at program end).
void DisconnectBoard();
// 0 and *handle set on success; 1 when a device with the IDs failed to open or answer, 3 when
// there was none. An ID of 0 matches any device.
int OpenDeviceById(usb_dev_handle** handle, int vendorId, int productId);
int QueryStringAscii(usb_dev_handle* handle, int index, char* buf, int buflen);
int SetupAdc(usb_dev_handle* handle, int channel);
unsigned int ReadAdcWord(usb_dev_handle* handle, int selector);
// One measurement on the current board: the raw converter value, or 0 after a failed read.
unsigned int MeasureAdc();
// Whether the last MeasureAdc failed, so that its 0 is no measured value: its read request gave an
// error or fewer than the two value bytes.
bool LastMeasureFailed();
// Result of the last vendor request: after MeasureAdc, that of its read request.
int LastTransferStatus();
