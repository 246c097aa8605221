/*
 * Turns a role and index into a reference to the matching member of the form's controls, so
 * callers reach any control through one small id.
 */
#include "core/form.h"

#include <stdexcept>
#include <utility>

namespace rukimo {

const Control& control(const Form& form, ControlId id)
{
    const Controls& c = form.controls;
    switch (id.role) {
    case Role::CmndStart: return c.cmndStart;
    case Role::CmndCharenge: return c.cmndCharenge;
    case Role::CmndKaito: return c.cmndKaito;
    case Role::LblMsg: return c.lblMsg;
    case Role::LblMsg2: return c.lblMsg2;
    case Role::LblLevel: return c.lblLevel;
    case Role::LblScore: return c.lblScore;
    case Role::LblSeikai: return c.lblSeikai;
    case Role::ImgRogo: return c.imgRogo;
    // A negative index becomes a huge unsigned value in the cast, so at() throws for it as it does
    // past the end.
    case Role::Img1: return c.img1.at(static_cast<std::size_t>(id.index));
    case Role::Img2: return c.img2.at(static_cast<std::size_t>(id.index));
    case Role::Lbl1: return c.lbl1.at(static_cast<std::size_t>(id.index));
    case Role::Lbl2: return c.lbl2.at(static_cast<std::size_t>(id.index));
    case Role::WindowBackground: break;
    }
    throw std::out_of_range("the window background is not a control");
}

Control& control(Form& form, ControlId id)
{
    // The form arrives non-const, so dropping the const added for the lookup gives a reference
    // that may be written through.
    return const_cast<Control&>(control(std::as_const(form), id));
}

}  // namespace rukimo
