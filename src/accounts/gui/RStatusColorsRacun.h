#pragma once
// The state legend of the invoice lists: the eleven row colours of documents, the pale red of an
// issued document still in time before the stronger red of one past its due date.
#include "accounts/gui/RStatusColors.h"

class RStatusColorsRacun : public RStatusColors
{
public:
    RStatusColorsRacun();
};
