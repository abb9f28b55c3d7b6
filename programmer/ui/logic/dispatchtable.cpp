/*
 * Maps a command id to a constant row that says how the command is to be run. FindDispatch tests
 * the device id ranges first and then walks the table from the top. Callers get a pointer into
 * static data, which stays valid for the whole run and is not theirs to free. The lookup runs
 * nothing and knows no busy state: acting on the flags and the argument is left to the caller.
 */
#include "dispatchtable.h"

namespace {

// G and B are the same value; the two letters only keep the guarded and bracketed columns apart in
// the rows below.
constexpr bool G = true, B = true, N = false;

// Several ids may lead to one action: 110 and 313 both give Read with argument 7. Every bracketed
// row is guarded as well. The first row with a matching id wins, so a repeated id further down
// would never be reached.
const DispatchRow kRows[] = {
    {32100, G, N, Act::NewWindow, 0}, {334, G, N, Act::NewWindow, 0},
    {32101, G, N, Act::Open, 7}, {323, G, N, Act::Open, 7},
    {143, G, N, Act::Open, 1}, {325, G, N, Act::Open, 1},
    {144, G, N, Act::Open, 2}, {324, G, N, Act::Open, 2},
    {32103, G, N, Act::Save, 7}, {326, G, N, Act::Save, 7},
    {32104, G, N, Act::SaveAs, 7},
    {146, G, N, Act::SaveAs, 1}, {328, G, N, Act::SaveAs, 1},
    {147, G, N, Act::SaveAs, 2}, {327, G, N, Act::SaveAs, 2},
    {135, G, N, Act::Reload, 0}, {330, G, N, Act::Reload, 0},
    {32105, G, N, Act::Print, 0}, {331, G, N, Act::Print, 0},
    {32102, N, N, Act::Close, 0},
    {32108, N, N, Act::Exit, 0},
    {132, G, N, Act::LastFile1, 0},
    {133, G, N, Act::LastFile2, 0},
    {119, G, N, Act::EditNote, 0}, {332, G, N, Act::EditNote, 0},
    {120, N, N, Act::ToggleEdit, 0},
    {341, G, N, Act::ComboType, 0},
    {343, G, N, Act::ComboSubType, 0},
    {110, G, B, Act::Read, 7}, {313, G, B, Act::Read, 7},
    {149, G, B, Act::Read, 1}, {315, G, B, Act::Read, 1},
    {150, G, B, Act::Read, 2}, {314, G, B, Act::Read, 2},
    {111, G, B, Act::Write, 7}, {316, G, B, Act::Write, 7},
    {152, G, B, Act::Write, 1}, {318, G, B, Act::Write, 1},
    {153, G, B, Act::Write, 2}, {317, G, B, Act::Write, 2},
    {112, G, B, Act::Verify, 7},
    {155, G, B, Act::Verify, 1},
    {156, G, B, Act::Verify, 2},
    {114, G, B, Act::Erase, 7}, {329, G, B, Act::Erase, 7},
    // Reset and the calibration read open the bus too: bracketed like every other bus command.
    {115, G, B, Act::Reset, 0},
    // The bits dialog reads and writes the chip from its buttons: bracketed like the transfers below.
    {130, G, B, Act::SpecialBits, 0}, {322, G, B, Act::SpecialBits, 0},
    {136, G, B, Act::Program, 0}, {336, G, B, Act::Program, 0},
    {137, G, N, Act::ProgramOptions, 0},
    {141, G, B, Act::ReadCalibration, 0},
    {140, G, N, Act::OscCalibOptions, 0},
    {160, G, B, Act::LoadScript, 0}, {335, G, B, Act::LoadScript, 0},
    {162, G, B, Act::RunScript, 0},
    {121, G, N, Act::ClearBuf, 7},
    {122, G, N, Act::FillBuf, 0},
    {123, G, N, Act::DoubleSize, 0},
    {125, G, N, Act::ByteSwap, 0},
    {139, G, N, Act::SetSerial, 0}, {337, G, N, Act::SetSerial, 0},
    {138, G, N, Act::SerialOptions, 0},
    {106, G, N, Act::Setup, 0}, {338, G, N, Act::Setup, 0},
    {107, G, B, Act::Calibration, 0},
    {118, G, N, Act::Help, 0},
    {117, G, N, Act::About, 0}, {333, G, N, Act::About, 0},
    {32110, G, N, Act::UnderConstruction, 0}, {32111, G, N, Act::UnderConstruction, 0},
    {32112, G, N, Act::UnderConstruction, 0},
    {113, G, B, Act::GetInfo, 0},
    // The lock and fuse transfers use the port like every device command.
    {126, G, B, Act::ReadSecurity, 0},
    {127, G, B, Act::WriteSecurity, 0},
    {129, G, B, Act::WriteSpecial, 0},
    {101, N, N, Act::CloseProgress, 0},
    {102, N, N, Act::BusyItems, 0},
    {398, N, N, Act::Progress, 0},
};

// The id here is 0, not the one looked up, so a caller must take the chosen device from the id it
// passed in.
const DispatchRow kDeviceItem = {0, G, N, Act::SelectDevice, 0};

}  // namespace

const DispatchRow* FindDispatch(int id) {
    // Id 184 lies between the two ranges and has no row of its own, so it ends in null.
    if ((id >= 175 && id <= 183) || (id >= 185 && id <= 307)) return &kDeviceItem;
    for (const DispatchRow& r : kRows)
        if (r.id == id) return &r;
    return nullptr;
}
