// A USB string descriptor reply as 8-bit text, shared by pagewright and voltreader.
#pragma once

// reply: the bytes received (received of them); buf gets at most buflen - 1 characters and a
// NUL. UTF-16 units above 0xFF become '?'. A reply that is not a string descriptor gives an
// empty text. Returns the number of characters.
inline int UsbStringText(const unsigned char* reply, int received, char* buf, int buflen) {
  if (buflen < 1) return 0;
  buf[0] = 0;
  if (received < 2 || reply[1] != 3) return 0;
  if (reply[0] < received) received = reply[0];
  const int units = received / 2;
  int n = 0;
  for (int i = 1; i < units && n < buflen - 1; ++i)
    buf[n++] = reply[2 * i + 1] ? '?' : static_cast<char>(reply[2 * i]);
  buf[n] = 0;
  return n;
}
