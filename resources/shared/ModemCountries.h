// The modem country list of both programs' Internet pages: "N:Name", N the
// row of the station library's modem country table (kModemCountries), the
// country the station's modem dials from. One list for both programs: a
// page's dialog-init block names its combo box and includes the entries.
//
//   #include "../shared/ModemCountries.h"
//   IDD_MODEM_PAGE 240
//   BEGIN
//     VENTORA_MODEM_COUNTRIES(IDC_MODEM_COUNTRY),
//     0
//   END
//
// Each entry is the combo box's add-string message with the text's length,
// terminator included.
#ifndef VENTORA_MODEM_COUNTRIES_H
#define VENTORA_MODEM_COUNTRIES_H

#define VENTORA_MODEM_COUNTRY_COUNT 37

#define VENTORA_MODEM_COUNTRIES(control) \
  control, 0x403, 17, 0, "37:United States\000", \
  control, 0x403, 12, 0, "1:Australia\000", \
  control, 0x403, 10, 0, "2:Austria\000", \
  control, 0x403, 10, 0, "3:Belgium\000", \
  control, 0x403, 9, 0, "4:Canada\000", \
  control, 0x403, 8, 0, "5:China\000", \
  control, 0x403, 17, 0, "6:Czech Republic\000", \
  control, 0x403, 10, 0, "7:Denmark\000", \
  control, 0x403, 10, 0, "8:Finland\000", \
  control, 0x403, 9, 0, "9:France\000", \
  control, 0x403, 11, 0, "10:Germany\000", \
  control, 0x403, 10, 0, "11:Greece\000", \
  control, 0x403, 8, 0, "12:Guam\000", \
  control, 0x403, 13, 0, "13:Hong Kong\000", \
  control, 0x403, 11, 0, "14:Iceland\000", \
  control, 0x403, 9, 0, "15:India\000", \
  control, 0x403, 11, 0, "16:Ireland\000", \
  control, 0x403, 9, 0, "17:Italy\000", \
  control, 0x403, 9, 0, "18:Japan\000", \
  control, 0x403, 9, 0, "19:Korea\000", \
  control, 0x403, 17, 0, "20:Latin America\000", \
  control, 0x403, 12, 0, "21:Malaysia\000", \
  control, 0x403, 15, 0, "22:Netherlands\000", \
  control, 0x403, 15, 0, "23:New Zealand\000", \
  control, 0x403, 10, 0, "24:Norway\000", \
  control, 0x403, 15, 0, "25:Philippines\000", \
  control, 0x403, 10, 0, "26:Poland\000", \
  control, 0x403, 12, 0, "27:Portugal\000", \
  control, 0x403, 13, 0, "28:Singapore\000", \
  control, 0x403, 19, 0, "29:Slovak Republic\000", \
  control, 0x403, 16, 0, "30:South Africa\000", \
  control, 0x403, 9, 0, "31:Spain\000", \
  control, 0x403, 10, 0, "32:Sweden\000", \
  control, 0x403, 15, 0, "33:Switzerland\000", \
  control, 0x403, 10, 0, "34:Taiwan\000", \
  control, 0x403, 12, 0, "35:Thailand\000", \
  control, 0x403, 18, 0, "36:United Kingdom\000"

#endif
