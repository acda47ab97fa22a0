#pragma once
// What the window asks of every tab page. A page owns its widgets: the window only calls these,
// in one loop over the pages, and never reaches inside.

#include "shell/operating_modes.h"
#include "ui/page_context.h"

namespace zr::ui
{

// Operating modes decided once at start-up; the one struct every page receives.
using Modes = shell::OperatingModes;

class Page
{
public:
    virtual ~Page() = default;
    // Once, after applyModes: the page connects to the link and the meter's state and keeps
    // the context's ways out.
    virtual void attach(const PageContext& context) { (void)context; }
    // Display reset: forget everything shown about the meter; fixed captions stay.
    virtual void clearData() {}
    // The controls that need an answering meter.
    virtual void setMeterControlsEnabled(bool enabled) { (void)enabled; }
    virtual void applyModes(const Modes& modes) { (void)modes; }
    // Each tick of the send timer: no grid cell stays highlighted while the meter is polled.
    virtual void hideGridSelections() {}
};

} // namespace zr::ui
