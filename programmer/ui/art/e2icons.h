// The tool-bar icons and the two pictures of the about boxes, generated at build time from the text art in
// this folder (see artgen.cpp).
#pragma once
#include "vkit/vicon.h"

extern vIcon iconPrint, iconOpen, iconOpenEep, iconOpenFlash, iconSave, iconSaveEep, iconSaveFlash, iconReadAll,
    iconReadEep, iconReadFlash, iconWriteAll, iconWriteEep, iconWriteFlash, iconErase, iconHelp, iconLock,
    iconReload, iconNew, iconScript, iconProgram, iconSerNum, iconChip, iconSetup, iconEdit;
extern vIcon iconKalmisto;  // 200 x 200, 76 colours
extern vIcon iconVlogo;     // 86 x 44, 1 bit
