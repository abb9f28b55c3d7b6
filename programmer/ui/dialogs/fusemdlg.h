// The lock and fuse bits dialog: eight rows of eight boxes labelled from the catalogue's fuse records, or,
// for the high-endurance I2C EEPROM, three number fields. Its answer: 0 cancelled, 1 OK, 2 write, 3 read.
#pragma once
#include "vkit/vdialog.h"

class fuseModalDialog : public vModalDialog {
public:
    fuseModalDialog(vBaseWindow* parent, const char* title);
    // lock and fuse are read and, unless cancelled, rebuilt from the dialog. readOnly forbids OK and write.
    int fuseAction(const char* message, long type, unsigned& lock, unsigned& fuse, int readOnly);
    void DialogCommand(int id, int value, CmdType type) override;

    // The two static lists, prepared for a type: for tests and the state dump.
    static CommandObject* BitRowList();
    static CommandObject* BlockList();
    static void PrepareLists(long type, unsigned lock, unsigned fuse, int readOnly);

    enum { WriteId = 5090, ReadId = 5091 };

private:
    bool writeFlag = false;
    bool readFlag = false;
};
