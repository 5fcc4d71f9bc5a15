#pragma once
// Chooses the tax file to export to in place of a person: records the title and the proposed file
// it was asked with and answers with a set file (File() for a person who cancels).
#include "reports/gui/TaxExportReport.h"

namespace vtest
{
class ChosenExport : public ExportFileChooser
{
public:
    explicit ChosenExport (juce::File answer) : file (std::move (answer)) { ExportFileChooser::set (this); }
    ~ChosenExport() override { ExportFileChooser::set (nullptr); }
    juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String&) override
    {
        asked.add (title + "|" + start.getFileName());
        starts.add (start);
        return file;
    }
    juce::File file;
    juce::StringArray asked;
    juce::Array<juce::File> starts;
};
} // namespace vtest
