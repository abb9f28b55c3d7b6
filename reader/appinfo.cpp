// The reader's own texts and pictures for the about box and its windows.
#include "aboutapp.h"

#include "art/icon.xpm"
#include "art/logo.xpm"

const char APP_NAME[] = "Brennvik Reader";
const char APP_VERSION[] = "Version 6.9";
const char APP_CREDIT[] = "Für den Elektronikunterricht im Schullabor";
const char SITE_ADDRESS_SETTING[] = "BRENNVIK_READER_SITE";
const char SITE_ADDRESS_DEFAULT[] = "http://brennvik-reader.example";
