/*
 * Keeps the options of a print job as rows spread over four arrays, where one index means the same
 * key in each. A window fills an object with setDefaults or add, may lay another object over it
 * with update, and moves the flagged rows to and from the user settings under the name
 * "prefix:key". Lookups by key go through indexOf, and an unknown key is logged or answered with
 * an empty result instead of failing. The type of a stored value matters, because loading picks
 * its reader by it.
 */
#include "print/VindorPrintSettings.h"

#include "core/Globals.h"
#include "core/Log.h"

namespace
{
const juce::String kDefaultPrefix ("printdialog");

void logAs (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("VindorPrintSettings::") + method, message);
}
} // namespace

VindorPrintSettings::VindorPrintSettings()
{
    setPrefix ({});
}

// Starts from an empty object and fills it by assignment, so the copy rules stand in one place.
VindorPrintSettings::VindorPrintSettings (const VindorPrintSettings& other) : VindorPrintSettings()
{
    *this = other;
}

VindorPrintSettings& VindorPrintSettings::operator= (const VindorPrintSettings& other)
{
    logAs ("operator =", "tukaj");
    // Without this check the clearing below would empty the source as well.
    if (this == &other)
        return *this;

    // The old Value objects are deleted here, so references and pointers got earlier from getValue
    // or getDialogValue of this object must not be used after an assignment.
    keys.clear();
    values.clear();
    onDialog.clear();
    hasUserSettings.clear();
    setPrefix (other.prefix);
    // Passes the plain var, so add builds a new Value. Copying a juce::Value would share its
    // source, and an edit in the print dialog's copy would then change the original too.
    for (int i = 0; i < other.keys.size(); ++i)
        add (other.keys[i], other.values[i]->getValue(), other.onDialog[i], other.hasUserSettings[i]);
    return *this;
}

VindorPrintSettings::~VindorPrintSettings() = default;

void VindorPrintSettings::setPrefix (const juce::String& p)
{
    prefix = p.isEmpty() ? kDefaultPrefix : p;
}

// The literal's type fixes how loadUserSettings reads the key back: 1 as an int, 10.0 as a double,
// true as a bool. Writing 10 for a font size would make it load as a whole number. The two flags
// are, in order, shown on the dialog and kept in the user settings.
void VindorPrintSettings::setDefaults (const juce::String& newPrefix)
{
    setPrefix (newPrefix);
    add ("ncopies", 1, true, true);
    add ("papersize", 0, true, true);
    add ("preview", true, false, false);
    add ("title", "title", false, false);
    add ("printname", "printname", false, false);
    add ("lang", 0, true, true);
    add ("dobavnica", 1, true, true);
    add ("fontsizetable", 10.0, true, true);
    add ("fontsizenotes", 10.0, true, true);
    add ("headerlines", 1, false, false);
    add ("headerstyle", 0, false, false);
    add ("tablecellborder", (double) 0.2f, false, false);
    add ("border", 2.0, false, false);
    add ("space", 2.0, false, false);
    add ("zbirnik", false, true, true);
}

// The one place where rows are appended: each of the four arrays grows by one, which keeps their
// indexes matched. The values array owns the new Value.
void VindorPrintSettings::add (const juce::Identifier& key, const juce::var& value, bool dialog, bool userSetting)
{
    keys.add (key);
    onDialog.add (dialog);
    hasUserSettings.add (userSetting);
    values.add (new juce::Value (value));
}

int VindorPrintSettings::indexOf (const juce::Identifier& key) const
{
    // Gives the first match or -1, so a key added twice is reached by name at its first row alone.
    return keys.indexOf (key);
}

juce::Value* VindorPrintSettings::getDialogValue (const juce::Identifier& key)
{
    const int i = indexOf (key);
    return i >= 0 && onDialog[i] ? values[i] : nullptr;
}

// The reference is the stored Value itself, so writing through it changes the setting. Unknown
// keys share the one missingValue member; ask contains first when the answer will be written to.
juce::Value& VindorPrintSettings::getValue (const juce::Identifier& key)
{
    const int i = indexOf (key);
    if (i < 0)
    {
        logAs ("getValue", "ERROR: ne najdem tega:" + key.toString());
        return missingValue;
    }
    return *values[i];
}

juce::Value& VindorPrintSettings::getValue (int index)
{
    if (! juce::isPositiveAndBelow (index, values.size()))
    {
        logAs ("getValue", "ERROR: ne najdem tega:" + juce::String (index));
        return missingValue;
    }
    return *values[index];
}

juce::String VindorPrintSettings::getKey (int index) const
{
    return juce::isPositiveAndBelow (index, keys.size()) ? keys[index].toString() : juce::String();
}

// Returns the var and not a reference, which lets it work on a const object; initPOS reads its
// settings this way.
juce::var VindorPrintSettings::getVar (const juce::Identifier& key) const
{
    const int i = indexOf (key);
    if (i < 0)
    {
        logAs ("getValue", "ERROR: ne najdem tega:" + key.toString());
        return {};
    }
    return values[i]->getValue();
}

juce::String VindorPrintSettings::getString (const juce::Identifier& key)
{
    return getValue (key).getValue().toString();
}

float VindorPrintSettings::getFloat (const juce::Identifier& key)
{
    // For an unknown key the value is void, which converts to 0.
    return (float) (double) getValue (key).getValue();
}

void VindorPrintSettings::setValue (const juce::Identifier& key, const juce::var& value)
{
    const int i = indexOf (key);
    if (i >= 0)
    {
        logAs ("setValue", "updatam shranjene vrednosti:" + values[i]->getValue().toString()
                               + " nova vrednost:" + value.toString());
        // The Value object stays the same and just its content changes, so a dialog row holding
        // its pointer sees the new value. The flags of an existing key are left as they were.
        values[i]->setValue (value);
    }
    else
    {
        logAs ("setValue", "dodajam nove vrednosti:" + value.toString());
        add (key, value, false, false);
    }
}

void VindorPrintSettings::setOndialog (const juce::Identifier& key, bool dialog)
{
    const int i = indexOf (key);
    if (i < 0)
        logAs ("setOndialog", "ERROR: ne najdem tega:" + key.toString());
    else
        onDialog.set (i, dialog);
}

void VindorPrintSettings::setHasUserSettings (const juce::Identifier& key, bool userSetting)
{
    const int i = indexOf (key);
    if (i < 0)
        logAs ("setHasUserSettings", "ERROR: ne najdem tega:" + key.toString());
    else
        hasUserSettings.set (i, userSetting);
}

bool VindorPrintSettings::isOnDialog (const juce::Identifier& key) const
{
    const int i = indexOf (key);
    return i >= 0 && onDialog[i];
}

bool VindorPrintSettings::hasUserSetting (const juce::Identifier& key) const
{
    const int i = indexOf (key);
    return i >= 0 && hasUserSettings[i];
}

void VindorPrintSettings::update (const VindorPrintSettings& other)
{
    logAs ("update", "Prefix:" + prefix + " size:" + juce::String (keys.size()));
    logAs ("update", "adding Prefix:" + other.prefix + " adding size:" + juce::String (other.keys.size()));
    for (int i = 0; i < other.keys.size(); ++i)
    {
        const auto& key = other.keys[i];
        // Must come before the two flag setters: they log an error and do nothing for a key that
        // is not there yet, so a new key would keep both flags cleared.
        setValue (key, other.values[i]->getValue());
        setOndialog (key, other.onDialog[i]);
        setHasUserSettings (key, other.hasUserSettings[i]);
        logAs ("update", "property:" + key.toString() + " updated to " + getValue (key).getValue().toString());
    }
}

void VindorPrintSettings::loadUserSettings()
{
    auto* props = getUserSettings();
    if (props == nullptr)
    {
        logAs ("loadUserSettings", "ERROR: no user settings");
        return;
    }
    for (int i = 0; i < keys.size(); ++i)
    {
        if (! hasUserSettings[i] || values[i] == nullptr)
            continue;
        // With the default prefix the copies are stored as "printdialog:ncopies". saveUserSettings
        // builds the same name, so both need the same prefix to meet the same entry.
        const juce::String name = prefix + ":" + keys[i].toString();
        const juce::var current = values[i]->getValue();
        juce::var loaded;
        // The current value decides the reader and is also the fallback, so a setting not stored
        // yet keeps its default.
        if (current.isInt() || current.isInt64())
            loaded = props->getIntValue (name, (int) current);
        else if (current.isDouble())
            loaded = props->getDoubleValue (name, (double) current);
        else if (current.isBool())
            loaded = props->getBoolValue (name, (bool) current);
        else if (current.isString())
            loaded = props->getValue (name, current.toString());
        else
        {
            logAs ("loadUserSettings", "ERROR not implemented yet for:" + name);
            continue;
        }
        // Compares type as well as content, and leaves an unchanged value untouched.
        if (! loaded.equalsWithSameType (current))
            values[i]->setValue (loaded);
    }
}

void VindorPrintSettings::saveUserSettings()
{
    auto* props = getUserSettings();
    if (props == nullptr)
    {
        logAs ("saveUserSettings", "ERROR: no user settings");
        return;
    }
    // Rows without the user setting flag, such as "title" and "printname" by default, belong to
    // one job and are skipped.
    for (int i = 0; i < keys.size(); ++i)
        if (hasUserSettings[i] && values[i] != nullptr)
            props->setValue (prefix + ":" + keys[i].toString(), values[i]->getValue());
}

juce::String VindorPrintSettings::checkTypedValue (const juce::Identifier& key, const juce::var& value)
{
    // Rows store what is typed as text; read it the way the print code reads it.
    const juce::String text = value.toString().trim();
    if (key == juce::Identifier ("ncopies"))
    {
        // The digits test refuses "2.5", "-1" and an empty field, which getIntValue alone would
        // turn into some number. The range then refuses "0" and "100" and lets "1" and "99"
        // through.
        const bool isWhole = text.isNotEmpty() && text.containsOnly ("0123456789");
        const int n = text.getIntValue();
        if (! isWhole || n < 1 || n > kMaxCopies)
            return TRANS ("PrintSettings_ncopies_range");
    }
    else if (key == juce::Identifier ("fontsizetable") || key == juce::Identifier ("fontsizenotes"))
    {
        // A decimal comma is accepted: "9,5" is read as 9.5. Text without a number reads as 0 and
        // is refused, and the negated comparison refuses a not-a-number value too.
        const double size = text.replaceCharacter (',', '.').getDoubleValue();
        if (! (size > 0.0))
            return TRANS ("PrintSettings_fontsize_positive");
    }
    else if (key.toString().startsWith ("printborder"))
    {
        // The page margins are user settings of the application, typed on its settings page.
        if (text.replaceCharacter (',', '.').getDoubleValue() < 0.0)
            return TRANS ("PrintSettings_margin_negative");
    }
    // Keys without a rule above accept whatever is typed. An empty margin reads as 0 and passes as
    // well.
    return {};
}

int VindorPrintSettings::getCopies()
{
    // Holds the value even if it never went through checkTypedValue: 0 or a missing key gives 1
    // copy, 500 gives 99.
    return juce::jlimit (1, kMaxCopies, (int) getValue ("ncopies").getValue());
}
