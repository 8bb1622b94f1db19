#pragma once
// The hourglass pointer on the main window for the lifetime of the object.
#include "platform/Prompts.h"

class BusyPointer {
public:
    BusyPointer() { SetBusy(true); }
    ~BusyPointer() { SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    static void SetBusy(bool busy) {
        if (Prompts* prompts = InstalledPrompts()) prompts->SetBusy(busy);
    }
};
