#pragma once
// The button sets that several windows share, by name, so that a set changes in one place: the
// board's function windows take their bars from the named lists. Constant data, built once.
#include <utility>
#include <vector>

namespace StandardButtons
{
/** One button of a set: the translation key of its label and its shared code (ButtonCode). */
using Entry = std::pair<const char*, int>;
using Set = std::vector<Entry>;

/** Cancel, OK: a window that books what it shows or drops it. */
const Set& okCancel();
/** Cancel, Save (answering OK): an editor window of one record. */
const Set& cancelSave();
/** Close, Print, Edit, Delete, Insert: a register of documents. */
const Set& documentRegister();
} // namespace StandardButtons
