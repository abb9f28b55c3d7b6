// The lab PC of the window tests: settings of their own and the simulated parallel port with an I2C wire.
#pragma once
#include <string>
#include <vector>

#include "simrig.h"

struct GuiRig {
    explicit GuiRig(const std::vector<std::string>& settings) : ini(settings), sim(sim::AdapterKind::EasyI2c) {}
    TempSettings ini;
    SimRig sim;
    static GuiRig* rig;
};
