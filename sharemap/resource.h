#pragma once
// Window, small and tray icon (pictures of 16, 32, 48 and 64 pixels).
#define IDI_SHAREMAP 101
