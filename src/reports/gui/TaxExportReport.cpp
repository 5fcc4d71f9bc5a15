#include "reports/gui/TaxExportReport.h"

#include "core/DateTime.h"
#include "frame/MessageBoxes.h"
#include "partners/OwnCompany.h"

namespace
{
ExportFileChooser*& installed()
{
    static ExportFileChooser* chooser = nullptr;
    return chooser;
}
} // namespace

juce::File ExportFileChooser::chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns)
{
    juce::FileChooser chooser (title, start, patterns, false);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

ExportFileChooser& ExportFileChooser::get()
{
    static ExportFileChooser framework;
    return installed() != nullptr ? *installed() : framework;
}

void ExportFileChooser::set (ExportFileChooser* replacement)
{
    installed() = replacement;
}

TaxExportReport::TaxExportReport (const juce::String& query, const TableColumnSpec& windowSpec,
                                  const TableColumnSpec& spec, Member m)
    : PregledBaze (query + " WHERE 0", false, windowSpec), baseQuery (query), exportSpec (spec), member (std::move (m))
{
}

vindoro::taxexport::Table TaxExportReport::exportTable()
{
    // A fresh read of the window's query: the rows in the order the query gives them, every
    // column whether or not the window shows it.
    auto tree = sqlFetch (getQuery());
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    completeRows (data);
    const auto* columns = tree != nullptr ? tree->getChildByName ("COLUMNS") : nullptr;
    std::vector<vindoro::taxexport::Column> fields;
    juce::StringArray titles;
    if (columns != nullptr)
    {
        bool first = true;
        for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        {
            if (std::exchange (first, false))
                continue;
            const auto name = column->getStringAttribute ("name");
            if (notWritten.contains (name))
                continue;
            const int index = exportSpec.indexOfColumn (name);
            // A column the list does not show gets an empty field under its bare name.
            fields.push_back ({ index >= 0 ? name : juce::String(), index >= 0 ? exportSpec.typeAt (index) : 0 });
            titles.add (exportSpec.titleFor (name));
        }
    }
    return vindoro::taxexport::tableOf (data, fields, titles);
}

vindoro::taxexport::EnvelopeInfo TaxExportReport::envelopeInfo() const
{
    const auto& company = getPodjetje();
    return { member.longName ? company.dolgoime : company.ime, company.davcna, member.headingKey, startDate, endDate };
}

bool TaxExportReport::exportAction()
{
    auto start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (member.defaultFileName);
    auto chosen = ExportFileChooser::get().chooseFileToSave (TRANS ("Choose a file to save..."), start, "*.txt");
    if (chosen == juce::File())
        return true;
    const auto file = chosen.withFileExtension (".txt");
    lastExport = vindoro::taxexport::writeWithEnvelope (file, exportTable(), ";", member.lineEnd, envelopeInfo());
    if (! lastExport.ok)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Report export"),
                       TRANS ("Problems occured when exporting report to ") + file.getFullPathName(), this);
        return true;
    }
    auto message = TRANS ("Report exported to ") + file.getFullPathName();
    if (lastExport.replacedRows > 0)
        message << "\n" << TRANS ("Rows with characters that CP1250 lacks, written with ?: ") << lastExport.replacedRows;
    showMessageOK (vindoro::kIconInformation, TRANS ("Report export"), message, this);
    return true;
}

void TaxExportReport::reloadData()
{
    DateTime start, end;
    start = startDate;
    end = endDate;
    naslov = TRANS (member.titleKey) + TRANS ("Porocilo_od") + start.time.formatted (TRANS ("%Y-%m-%d"))
           + TRANS ("Porocilo_do") + end.previousDayNoon().formatted (TRANS ("%Y-%m-%d"));
    sqlQuery (baseQuery + " WHERE " + getPogoj() + getLimit());
    completeRows (getData());
    getTable().getHeader().reSortTable();
    updateTableContent();
    selectReferencedRow();
}
