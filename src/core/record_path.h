#pragma once

#include <string>

namespace rukimo {

// record.dat in the program directory, which already ends in a separator.
inline std::string recordPath(const std::string& appDir)
{
    return appDir + "record.dat";
}

}  // namespace rukimo
