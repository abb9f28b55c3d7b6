// What the shared about box shows for the converter.
#include "aboutapp.h"

const char APP_NAME[] = "memconvert";
const char APP_VERSION[] = "Version 1.0";
const char APP_CREDIT[] = "Speicherabbilder für Logisim";
const char SITE_ADDRESS_SETTING[] = "MEMCONVERT_SITE";
const char SITE_ADDRESS_DEFAULT[] = "http://labor.example";

#include "art/icon.xpm"  // the converter's own window icon, beside this file
#include "art/logo.xpm"  // the reader's logo: both programs show the same picture
