/*
 * Shows the lock and fuse bits as rows of check boxes, or as three number fields for the
 * high-endurance type, and turns the user's input back into the two words. Both control lists are
 * static and shared by every instance, so PrepareLists rewrites their labels, values and
 * sensitivity before one is handed to a dialog. fuseAction drives the exchange: prepare, add the
 * list, run the dialog, read the controls back, then answer from the closing id and the two flags
 * that DialogCommand sets.
 */
#include "fusemdlg.h"

#include <string>
#include <vector>

#include "fusebits.h"
#include "smalldlgs.h"

namespace {

// The arguments frame, rightOf and below are ids of other controls in the same list, with 0 for
// none.
CommandObject Entry(CmdType kind, int id, int value, const char* title, unsigned attrs, int frame, int rightOf,
                    int below, int size = 0, const char* tip = nullptr, int sensitive = 1) {
    return CommandObject{kind, id, value, title, nullptr, attrs, sensitive, frame, rightOf, below, size, tip};
}

std::vector<CommandObject> MakeBitRows() {
    std::vector<CommandObject> l;
    l.push_back(Entry(C_Label, 5000, 0, "X", CA_MainMsg, 0, 0, 0));
    l.push_back(Entry(C_Frame, kLockGroupId, 0, "Lock", 0, 0, 0, 5000));
    for (int r = 0; r < kFuseRows; ++r) {
        // The second group is added just before its first row, so rows 0 to 3 sit in the lock
        // group and rows 4 to 7 in the fuse group.
        if (r == 4) l.push_back(Entry(C_Frame, kFuseGroupId, 0, "Fuses", 0, 0, 0, kLockGroupId));
        const int frame = kFuseFirstFrameId + r;
        const int group = r < 4 ? kLockGroupId : kFuseGroupId;
        // Rows 0 and 4 open a group and stand below nothing; for row 4, frame - 1 would name row
        // 3, which lies in the other group.
        l.push_back(Entry(C_Frame, frame, 0, "", CA_Sunken, group, 0, r % 4 == 0 ? 0 : frame - 1));
        for (int k = 0; k < kFuseBoxes; ++k)
            l.push_back(Entry(C_CheckBox, FuseBoxId(r, k), 0, DefaultFuseLabel(k), 0, frame,
                              k == 0 ? 0 : FuseBoxId(r, k - 1), 0));
    }
    l.push_back(Entry(C_Label, 5075, 0, " ", 0, 0, 0, kFuseGroupId));
    l.push_back(Entry(C_Frame, 5085, 0, "", CA_Sunken, 0, 0, 5075));
    // The two legend boxes are insensitive with fixed values 1 and 0, and fuseAction does not read
    // them back.
    l.push_back(Entry(C_CheckBox, 5086, 1, "markierte Kästchen bedeuten Programmiert (bit = 0)", 0, 5085, 0, 0, 0,
                      nullptr, 0));
    l.push_back(Entry(C_CheckBox, 5087, 0, "leere Kästchen bedeuten Unprogrammiert (bit = 1)", 0, 5085, 5086, 0, 0,
                      nullptr, 0));
    l.push_back(Entry(C_Label, 5076, 0, "Bitte mit Datenblatt vergleichen", 0, 0, 0, 5085));
    l.push_back(Entry(C_Button, M_Cancel, 0, "  Abbruch ", 0, 0, 0, 5076));
    l.push_back(Entry(C_Button, M_OK, 0, "  OK ", CA_DefaultButton, 0, M_Cancel, 5076));
    l.push_back(Entry(C_Label, 5077, 0, " ", 0, 0, M_OK, 5076));
    l.push_back(Entry(C_Button, fuseModalDialog::WriteId, 0, " Schreiben ", 0, 0, 5077, 5076, 0,
                      "Schreibe Bits in Device"));
    l.push_back(Entry(C_Button, fuseModalDialog::ReadId, 0, " Lesen ", 0, 0, fuseModalDialog::WriteId, 5076, 0,
                      "Lese Bits aus Device"));
    // FindEntry walks a list until it meets this entry, so it must stay last.
    l.push_back(Entry(C_EndOfList, 0, 0, nullptr, 0, 0, 0, 0));
    return l;
}

std::vector<CommandObject> MakeBlocks() {
    std::vector<CommandObject> l;
    l.push_back(Entry(C_Label, 5000, 0, "X", CA_MainMsg, 0, 0, 0));
    l.push_back(Entry(C_Frame, 5002, 0, "Blocks", 0, 0, 0, 5000));
    l.push_back(Entry(C_Frame, 5078, 0, "", 0, 5002, 0, 0));
    l.push_back(Entry(C_Label, 5079, 0, " Erster zu sperrender Block   ", 0, 5078, 0, 0));
    l.push_back(Entry(C_Label, 5080, 0, " Nr. der zu sperrenden Blöcke ", 0, 5078, 0, 5079));
    l.push_back(Entry(C_Label, 5081, 0, " High endurance block         ", 0, 5078, 0, 5080));
    // The width of 8 goes with the nine-byte buffer in fuseAction: eight characters and the
    // terminator.
    l.push_back(Entry(C_TextIn, 5082, 0, "", 0, 5002, 5078, 0, 8));
    l.push_back(Entry(C_TextIn, 5083, 0, "", 0, 5002, 5078, 5082, 8));
    l.push_back(Entry(C_TextIn, 5084, 0, "", 0, 5002, 5078, 5083, 8));
    l.push_back(Entry(C_Label, 5076, 0, " ", 0, 0, 0, 5002));
    l.push_back(Entry(C_Button, M_Cancel, 0, "  Abbruch ", 0, 0, 0, 5076));
    l.push_back(Entry(C_Button, M_OK, 0, "  OK ", CA_DefaultButton, 0, M_Cancel, 5076));
    l.push_back(Entry(C_EndOfList, 0, 0, nullptr, 0, 0, 0, 0));
    return l;
}

// The field texts live as long as the list that points at them.
std::string blockTexts[3];

}  // namespace

CommandObject* fuseModalDialog::BitRowList() {
    // Built on the first call and never resized afterwards, so the returned pointer stays valid
    // and changes made through it last until the next preparation.
    static std::vector<CommandObject> list = MakeBitRows();
    return list.data();
}

CommandObject* fuseModalDialog::BlockList() {
    static std::vector<CommandObject> list = MakeBlocks();
    return list.data();
}

void fuseModalDialog::PrepareLists(long type, unsigned lock, unsigned fuse, int readOnly) {
    CommandObject* rows = BitRowList();
    const FuseRowModel m = FuseRowsFor(type);
    bool checked[kFuseRows][kFuseBoxes];
    WordsToBoxes(lock, fuse, checked);
    for (int r = 0; r < kFuseRows; ++r) {
        if (m.known) {
            SetCommandHidden(kFuseFirstFrameId + r, m.rowHidden[r], rows);
            // Hides a row's boxes as one run, which needs FuseBoxId to give consecutive ids within
            // a row.
            SetCommandArrayHidden(FuseBoxId(r, 0), kFuseBoxes, m.rowHidden[r], rows);
        }
        for (int k = 0; k < kFuseBoxes; ++k) {
            SetCommandLabel(FuseBoxId(r, k), m.label[r][k], rows);
            SetCommandSensitive(FuseBoxId(r, k), m.sensitive[r][k] ? 1 : 0, rows);
            SetCommandObject(FuseBoxId(r, k), checked[r][k] ? 1 : 0, rows);
        }
    }
    if (m.known) {
        SetCommandHidden(kLockGroupId, m.lockHidden, rows);
        SetCommandHidden(kFuseGroupId, m.fuseHidden, rows);
    }
    CommandObject* blocks = BlockList();
    // The strings are rewritten before their pointers are stored, because assigning to a string
    // may move its buffer.
    WordsToBlockFields(lock, fuse, blockTexts);
    for (int i = 0; i < 3; ++i) SetCommandLabel(5082 + i, blockTexts[i].c_str(), blocks);
    // Read-only greys OK in both lists and the write button in the only list that has one; cancel
    // and read stay usable.
    const int sensitive = readOnly ? 0 : 1;
    SetCommandSensitive(M_OK, sensitive, rows);
    SetCommandSensitive(WriteId, sensitive, rows);
    SetCommandSensitive(M_OK, sensitive, blocks);
}

fuseModalDialog::fuseModalDialog(vBaseWindow* parent, const char* title) : vModalDialog(parent, title) {}

int fuseModalDialog::fuseAction(const char* message, long type, unsigned& lock, unsigned& fuse, int readOnly) {
    PrepareLists(type, lock, fuse, readOnly);
    const bool blocks = type == kHighEnduranceType;
    AddCommands(blocks ? BlockList() : BitRowList());
    // Cleared for each run; a flag left from an earlier one would turn a plain OK into the answer
    // 2 or 3.
    writeFlag = false;
    readFlag = false;
    const int id = ShowModalDialog(message);
    if (id == M_Cancel) return 0;
    uint32_t l = 0, f = 0;
    if (blocks) {
        std::string fields[3];
        for (int i = 0; i < 3; ++i) {
            char buf[9] = {};
            GetTextIn(5082 + i, buf, sizeof buf);
            fields[i] = buf;
        }
        BlockFieldsToWords(fields, l, f);
    } else {
        // All rows are collected, hidden ones included, so each bit of the model goes back through
        // BoxesToWords.
        bool checked[kFuseRows][kFuseBoxes];
        for (int r = 0; r < kFuseRows; ++r)
            for (int k = 0; k < kFuseBoxes; ++k) checked[r][k] = GetValue(FuseBoxId(r, k)) != 0;
        BoxesToWords(checked, l, f);
    }
    lock = l;
    fuse = f;
    // The flags are tested before the id because write and read also end the dialog through M_OK.
    if (readFlag) return 3;
    if (writeFlag) return 2;
    return id == M_OK ? 1 : 0;
}

void fuseModalDialog::DialogCommand(int id, int value, CmdType type) {
    if (id == WriteId || id == ReadId) {
        (id == WriteId ? writeFlag : readFlag) = true;
        vModalDialog::DialogCommand(id, value, type);
        // Replays the click as OK, so the dialog closes on the normal path while the flag
        // remembers which button it was.
        vModalDialog::DialogCommand(M_OK, 1, C_Button);
        return;
    }
    vModalDialog::DialogCommand(id, value, type);
}
