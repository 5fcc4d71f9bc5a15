#pragma once
// The tax reports' common frame: the save dialog (through a replaceable chooser, so tests answer
// it), the export of the report's rows as a CP1250 tax file with its envelope beside it, and the
// refresh that titles the report with its period. The members give their query, their column lists,
// their default file name, envelope heading and title keys, the line end and the company name.
#include "reports/TaxExport.h"
#include "widgets/PregledBaze.h"

/** Asks for the file to export to, starting at a proposed one; File() when cancelled. */
class ExportFileChooser
{
public:
    virtual ~ExportFileChooser() = default;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns);

    /** The chooser in force: the framework's unless a test installed another. */
    static ExportFileChooser& get();
    /** Installs a chooser (not owned); nullptr restores the framework's. */
    static void set (ExportFileChooser* replacement);
};

class TaxExportReport : public PregledBaze,
                        public vindoro::taxexport::VatDateConditions
{
public:
    struct Member
    {
        juce::String defaultFileName; // "IZPIS ... .txt"
        juce::String headingKey;      // the envelope's line 2
        juce::String titleKey;        // the refresh's title
        juce::String lineEnd;         // ";\r\n" for the books and the ledger
        bool longName = true;         // the company's long name, else its short one
    };

    /** `query` up to its WHERE; `windowSpec` the window's columns, `exportSpec` the file's. */
    TaxExportReport (const juce::String& query, const TableColumnSpec& windowSpec, const TableColumnSpec& exportSpec,
                     Member member);

    /** Asks for the file, writes it with its envelope and tells the user how it went; true always. */
    bool exportAction() override;
    void reloadData() override;

    /** The file's lines: every column of the rows the window's query gives, in its order, but the first. */
    virtual vindoro::taxexport::Table exportTable();
    /** The envelope's company, form and period. */
    vindoro::taxexport::EnvelopeInfo envelopeInfo() const;

    /** The last export's outcome, for the message and for tests. */
    vindoro::taxexport::Result lastExport;
    /** The last group export's outcome, for the message and for tests. */
    vindoro::taxexport::GroupResult lastGroupExport;

    const Member& getMember() const { return member; }

    /** The file of this report as one of a group: its name, its lines, its line end. */
    vindoro::taxexport::GroupMember asGroupMember();
    /** The file of a report made only for a group: given this report's period, loaded, exported
        and deleted when its file is written. */
    vindoro::taxexport::GroupMember temporaryGroupMember (std::function<std::unique_ptr<TaxExportReport>()> make);

protected:
    /** The query up to its WHERE as this load runs it. */
    virtual juce::String queryText() { return baseQuery; }
    /** The title with its period; the end text always names the day after the last one shown. */
    virtual juce::String periodTitle() const;
    juce::String composeTitle() override { return periodTitle(); }
    /** Asks for the group envelope's file (its folder proposed by `folderKey` and today), writes
        `members` and the envelope there and tells the user how it went. */
    void runGroupExport (const juce::String& folderKey, const std::vector<vindoro::taxexport::GroupMember>& members);

    /** Heard after the rows are read, for the window and for the file: a member that writes its
        amounts from the documents' own totals does it here; false when they could not be read
        (the reason in lastError), and then no row of `data` is shown or written. */
    virtual bool completeRows (juce::XmlElement* data)
    {
        juce::ignoreUnused (data);
        return true;
    }
    /** Why the last load left no rows (its amounts could not be read); empty after a whole load.
        Its export writes no file then. */
    juce::String loadError;
    /** Result columns that only serve the member (matching rows to documents): never written. */
    juce::StringArray notWritten;

    juce::String baseQuery;
    TableColumnSpec exportSpec;
    Member member;
};
