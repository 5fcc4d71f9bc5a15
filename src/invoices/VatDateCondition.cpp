#include "invoices/VatDateCondition.h"

#include "core/Log.h"
#include "core/TextHelpers.h"

juce::String getSqlDatumDDV (const juce::String& condition, const juce::String& datum, const juce::String& prefix)
{
    if (condition.isEmpty() || datum.isEmpty())
    {
        vindoro::vlog ("Racun::getSqlDatumDDV", "ERROR: condition or datum is empty!");
        return "0";
    }
    // The operator is written into the SQL as it stands, so only a comparison may pass.
    if (! juce::StringArray ({ "<", "<=", ">", ">=", "=" }).contains (condition))
    {
        vindoro::vlog ("Racun::getSqlDatumDDV", "ERROR: condition is not a comparison: " + condition);
        return "0";
    }

    const juce::String p = prefix.isNotEmpty() ? prefix + "." : juce::String();
    const juce::String datumcond = condition + "'" + sqlEscape (datum) + "'";
    const juce::String result = " (" + p + "tip IN (" + juce::String (0) + "," + juce::String (2) + ") AND " + p
                                + "datumopravila" + datumcond + ") OR (" + p + "tip IN (" + juce::String (10) + ","
                                + juce::String (12) + ") AND " + p + "datumprejeto" + datumcond + ") OR (" + p
                                + "tip IN (" + juce::String (6) + "," + juce::String (1) + ") AND " + p + "datum"
                                + datumcond + ")";
    return "(" + result + ")";
}
