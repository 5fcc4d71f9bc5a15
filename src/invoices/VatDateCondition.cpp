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

    // One expression of the document's VAT date, the very one of the index racun_datumddv: both
    // ends of a period become one range on that index, so a month reads that month's documents.
    const juce::String p = prefix.isNotEmpty() ? prefix + "." : juce::String();
    return "(CASE WHEN " + p + "tip IN (0,2) THEN " + p + "datumopravila WHEN " + p + "tip IN (10,12) THEN " + p
         + "datumprejeto WHEN " + p + "tip IN (6,1) THEN " + p + "datum END)" + condition + "'" + sqlEscape (datum) + "'";
}
