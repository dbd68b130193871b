#pragma once

#include "gui/widgets/tcSpinBoxOffset.h"

// The offset field of the AES67 signal wizard's form: stepped only, as every offset field.
class tcAES67SpinBoxOffset : public tcSpinBoxOffset
{
    Q_OBJECT

public:
    using tcSpinBoxOffset::tcSpinBoxOffset;
};
