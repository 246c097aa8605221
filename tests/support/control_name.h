#pragma once
// A control by the name the window's designer gave it ("CmndStart",
// "Img1(3)"), for failure messages; QtTest prints a ControlId with it.

#include <string>

#include "core/form.h"

namespace rukimo {

namespace testing {

std::string controlName(ControlId id);

}  // namespace testing

// Found by QCOMPARE through the argument's namespace.
char* toString(const ControlId& id);

}  // namespace rukimo
