/*
 * Turns a control's role and index into readable text, and hands QtTest a copy it may own. Roles
 * that stand for arrays append the index in brackets, the others ignore it.
 */
#include "support/control_name.h"

#include <QByteArray>

namespace rukimo {

namespace testing {

std::string controlName(ControlId id)
{
    // The inner parentheses build a std::string first, since two plain character pointers cannot
    // be added.
    const auto indexed = [&id](const char* array) { return array + ("(" + std::to_string(id.index) + ")"); };
    switch (id.role) {
    case Role::WindowBackground: return "Form1";
    case Role::CmndStart: return "CmndStart";
    case Role::CmndCharenge: return "CmndCharenge";
    case Role::CmndKaito: return "CmndKaito";
    case Role::LblMsg: return "LblMsg";
    case Role::LblMsg2: return "LblMsg2";
    case Role::LblLevel: return "LblLevel";
    case Role::LblScore: return "LblScore";
    case Role::LblSeikai: return "LblSeikai";
    case Role::ImgRogo: return "ImgRogo";
    case Role::Img1: return indexed("Img1");
    case Role::Img2: return indexed("Img2");
    case Role::Lbl1: return indexed("Lbl1");
    case Role::Lbl2: return indexed("Lbl2");
    }
    return "unknown control";
}

}  // namespace testing

char* toString(const ControlId& id)
{
    // QtTest frees the text with delete[], which matches qstrdup's allocation.
    return qstrdup(testing::controlName(id).c_str());
}

}  // namespace rukimo
