#pragma once
// The hourglass pointer on the main window for the lifetime of the object.
#include "workspace/Prompts.h"

class BusyPointer {
public:
    BusyPointer() { ThePrompts().SetBusy(true); }
    ~BusyPointer() { ThePrompts().SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
