// The dance floor's lights: three phases (red, blue, green), one step per tick.
// The phase is not stored; each tick reads it back from what is visible.
#include "scenes/world.hpp"

namespace rv {

namespace {
struct Phase {
    bool lights1, lights2, lights3, red, blue, green;
};
const Phase kPhases[] = {
    //  Lights1 Lights2 Lights3 floorRed floorBlue floorGreen
    {true, false, false, true, false, false},   // 1, red
    {false, true, false, false, true, false},   // 2, blue
    {false, false, true, false, false, true},   // 3, green
};
}  // namespace

void World::LightShowStart() {
    SetVisible(DFfloorRed, true);
    SetVisible(DFLights1, true);
    EnableTimer(Main(), DFTimer, true);
}

void World::LightShowStop() {
    EnableTimer(Main(), DFTimer, false);
    for (E e : {DFLights1, DFLights2, DFLights3, DFfloorRed, DFfloorBlue, DFfloorGreen}) SetVisible(e, false);
}

void World::DFTimer_Timer() {
    int next;
    if (El(DFLights3).visible) next = 1;
    else if (El(DFLights1).visible) next = 2;
    else next = 3;
    const Phase& p = kPhases[next - 1];
    SetVisible(DFLights1, p.lights1);
    SetVisible(DFLights2, p.lights2);
    SetVisible(DFLights3, p.lights3);
    SetVisible(DFfloorRed, p.red);
    SetVisible(DFfloorBlue, p.blue);
    SetVisible(DFfloorGreen, p.green);
}

}  // namespace rv
