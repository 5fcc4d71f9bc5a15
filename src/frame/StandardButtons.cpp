/*
 * Each list is built at the first call for it and returned by reference ever after, so a caller
 * may keep the reference but must copy the list to change it.
 */
#include "frame/StandardButtons.h"

#include "frame/ButtonRecord.h"

namespace StandardButtons
{
const Set& okCancel()
{
    static const Set set { { "Cancel", ButtonCode::cancel }, { "OK", ButtonCode::ok } };
    return set;
}

const Set& cancelSave()
{
    static const Set set { { "Cancel", ButtonCode::cancel }, { "Save", ButtonCode::ok } };
    return set;
}

const Set& documentRegister()
{
    static const Set set { { "Close", ButtonCode::cancel }, { "Print", ButtonCode::print }, { "Edit", ButtonCode::edit },
                           { "Delete", ButtonCode::remove }, { "Insert", ButtonCode::insert } };
    return set;
}
} // namespace StandardButtons
