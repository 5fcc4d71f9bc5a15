#pragma once
// The state legend of the transfer-note list: new, saved, issued and cancelled notes.
#include "accounts/gui/RStatusColors.h"

class RStatusColorsPrenosnica : public RStatusColors
{
public:
    RStatusColorsPrenosnica();
};
