/*
 * Loads a tax report for the window and writes its rows to a file, alone or as one of a group.
 * Window and file each run the query for themselves and then call completeRows(), so a member's
 * amounts are filled in the same way for both; a failure there leaves the window without rows and
 * puts an error in the exported table. The export methods ask the chooser in force for the file,
 * end quietly when the answer is File(), and otherwise turn the writer's result into a translated
 * message.
 */
#include "reports/gui/TaxExportReport.h"

#include "core/DateTime.h"
#include "frame/MessageBoxes.h"
#include "partners/OwnCompany.h"
#include "reports/TaxFileQueries.h"
#include "widgets/ChooserBrowser.h"

namespace
{
// The one place where the replacement chooser is kept, handed out as a reference to the pointer so
// that set() can write it; null stands for the framework's.
ExportFileChooser*& installed()
{
    static ExportFileChooser* chooser = nullptr;
    return chooser;
}
} // namespace

juce::File ExportFileChooser::chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    return ChooserBrowser::run (title, patterns, Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting, start).getFirst();
}

ExportFileChooser& ExportFileChooser::get()
{
    static ExportFileChooser framework;
    return installed() != nullptr ? *installed() : framework;
}

// The caller keeps ownership, so it must install nullptr before its chooser is destroyed.
void ExportFileChooser::set (ExportFileChooser* replacement)
{
    installed() = replacement;
}

// WHERE 0 makes the report open with no rows; the query is kept without it, so that reloadData()
// can put its own WHERE behind.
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
    // The data is null when the answer has no DATA element, so an override of completeRows() has
    // to allow for that.
    if (tree == nullptr || ! completeRows (data))
    {
        vindoro::taxexport::Table failed;
        failed.error = tree == nullptr ? lastError : vindoro::taxfiles::amountsNotRead (lastError);
        return failed;
    }
    const auto* columns = tree != nullptr ? tree->getChildByName ("COLUMNS") : nullptr;
    std::vector<vindoro::taxexport::Column> fields;
    juce::StringArray titles;
    if (columns != nullptr)
    {
        bool first = true;
        for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        {
            // The first column is dropped by its place, whatever its name. Columns id, a, b and c
            // with b in notWritten leave a and c for the file.
            if (std::exchange (first, false))
                continue;
            const auto name = column->getStringAttribute ("name");
            if (notWritten.contains (name))
                continue;
            const int index = exportSpec.indexOfColumn (name);
            // A column the list does not show gets an empty field under its bare name.
            fields.push_back ({ index >= 0 ? name : juce::String(), index >= 0 ? exportSpec.typeAt (index) : 0 });
            // Added in step with fields, so each title belongs to the field at the same index; the
            // empty field of an unlisted column keeps the later ones in their places.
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

namespace
{
/** Where the file chooser starts: the desktop's documents folder (XDG) when it is there, else the
    home folder. A proposed folder that does not exist would fail the export. */
juce::File exportStartFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

/** Why an export failed, on a line of its own: the writer's reason translated, a file it names kept. */
juce::String reasonLine (const juce::String& error)
{
    if (error.isEmpty())
        return {};
    // The reason's text of the language files, then what it names (a file): the longest beginning
    // that is such a text, since one may hold ": " itself (a full disk).
    for (int end = error.lastIndexOf (": "); end > 0; end = error.substring (0, end).lastIndexOf (": "))
        if (const auto head = error.substring (0, end); juce::translate (head) != head)
            return "\n" + juce::translate (head) + error.substring (end);
    // For a reason "A: B: C" the loop has by now tried "A: B" and then "A". translate() gives an
    // unknown text back unchanged, so an equal result means there is no translation.
    if (const auto whole = juce::translate (error); whole != error)
        return "\n" + whole;
    return "\n" + juce::translate (error.upToFirstOccurrenceOf (": ", false, false)) + error.fromFirstOccurrenceOf (": ", true, false);
}
} // namespace

bool TaxExportReport::exportAction()
{
    auto start = exportStartFolder().getChildFile (member.defaultFileName);
    auto chosen = ExportFileChooser::get().chooseFileToSave (TRANS ("Choose a file to save..."), start, "*.txt");
    if (chosen == juce::File())
        return true;
    // Both "book" and "book.csv" become "book.txt".
    const auto file = chosen.withFileExtension (".txt");
    // exportTable() reads the database again, so the file holds the rows as they are now, not as
    // the window last showed them.
    lastExport = vindoro::taxexport::writeWithEnvelope (file, exportTable(), ";", member.lineEnd, envelopeInfo());
    if (! lastExport.ok)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Report export"),
                       TRANS ("Problems occured when exporting report to ") + file.getFullPathName() + reasonLine (lastExport.error), this);
        return true;
    }
    auto message = TRANS ("Report exported to ") + file.getFullPathName();
    if (lastExport.replacedRows > 0)
        message << "\n" << TRANS ("Rows with characters that CP1250 lacks, written with ?: ") << lastExport.replacedRows;
    showMessageOK (vindoro::kIconInformation, TRANS ("Report export"), message, this);
    return true;
}

juce::String TaxExportReport::periodTitle() const
{
    DateTime start, end;
    start = startDate;
    // The kept end is the day after the period, so 2024-02-01 appears in the title as 2024-01-31.
    end = endDate;
    return TRANS (member.titleKey) + TRANS ("Porocilo_od") + start.time.formatted (TRANS ("%Y-%m-%d"))
         + TRANS ("Porocilo_do") + end.previousDayNoon().formatted (TRANS ("%Y-%m-%d"));
}

void TaxExportReport::reloadData()
{
    naslov = composeTitle();
    sqlQuery (queryText() + " WHERE " + getPogoj() + getLimit());
    // Emptied on each load, so that an earlier failure does not outlast a good load.
    loadError.clear();
    if (! completeRows (getData()))
    {
        // Rows without their documents' amounts would show and export a file of NULLs.
        loadError = vindoro::taxfiles::amountsNotRead (lastError);
        if (auto* data = getData())
            data->deleteAllChildElements();
        attach (forgetResult());
        setErrorMessage (loadError);
    }
    // New rows come in the query's order; this has the header sort them again by the column chosen
    // there.
    getTable().getHeader().reSortTable();
    updateTableContent();
    selectReferencedRow();
}

// The table is built only when the lambda is called, so this report must still exist then.
vindoro::taxexport::GroupMember TaxExportReport::asGroupMember()
{
    return { member.defaultFileName, [this] { return exportTable(); }, member.lineEnd };
}

vindoro::taxexport::GroupMember TaxExportReport::temporaryGroupMember (std::function<std::unique_ptr<TaxExportReport>()> make)
{
    // Made only to learn the name and the line end, and deleted on return; the lambda makes
    // another when its table is wanted. make() therefore runs more than once and must give the
    // same kind of report each time.
    auto report = make();
    const auto name = report->getMember().defaultFileName;
    const auto lineEnd = report->getMember().lineEnd;
    return { name, [this, make]
             {
                 auto temporary = make();
                 // The period has to be in place before the load, which selects the rows by it.
                 // The temporary report is deleted as the lambda returns, once its table is built.
                 temporary->copyDates (this);
                 temporary->reloadData();
                 return temporary->exportTable();
             },
             lineEnd };
}

void TaxExportReport::runGroupExport (const juce::String& folderKey, const std::vector<vindoro::taxexport::GroupMember>& members)
{
    const auto proposed = exportStartFolder()
                              .getChildFile (TRANS (folderKey) + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d")));
    const auto chosen = ExportFileChooser::get().chooseFileToSave (TRANS ("Open folder and create file to save..."), proposed, "*.txt");
    if (chosen == juce::File())
        return;
    // The chosen name is the envelope's: picking books/january gives the envelope
    // books/january.txt, and books is the folder the messages name.
    const auto envelope = chosen.withFileExtension (".txt");
    const auto folder = envelope.getParentDirectory();
    const auto& company = getPodjetje();
    // Both groups carry the long name and the ledger's heading, whatever their own files carry.
    lastGroupExport = vindoro::taxexport::writeGroup (envelope, members,
                                                      { company.dolgoime, company.davcna, "obrazec_porociloglavna", startDate, endDate });
    if (! lastGroupExport.ok)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Report export"),
                       TRANS ("Problems occured when exporting report to ") + folder.getFullPathName() + reasonLine (lastGroupExport.error), this);
        return;
    }
    auto message = TRANS ("Report exported to folder ") + folder.getFullPathName();
    if (lastGroupExport.replacedRows > 0)
        message << "\n" << TRANS ("Rows with characters that CP1250 lacks, written with ?: ") << lastGroupExport.replacedRows;
    showMessageOK (vindoro::kIconInformation, TRANS ("Report export"), message, this);
}
