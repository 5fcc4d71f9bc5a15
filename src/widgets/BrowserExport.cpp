/*
 * Turns the browser's visible columns and undeleted rows into separated CP1250 text and tells the
 * user how it went. run asks for a file and goes through the browser's exportToText, whose work
 * toText does: check the code page, collect the columns, convert header and rows into memory, then
 * replace the file in one write. The two share exportChangedRows on the browser: toText resets it
 * and counts it up, and run reads it for the message, so the message has to follow the export.
 */
#include "widgets/BrowserExport.h"

#include "core/Log.h"
#include "core/myIconv.h"
#include "frame/MessageBoxes.h"
#include "platform/FileReplace.h"
#include "widgets/DatabaseFileChooser.h"
#include "widgets/PregledBaze.h"

using vindoro::vlog;

int BrowserExport::toText (const juce::File& file, int codePage, const juce::String& separator,
                           const juce::String& lineEnd, const juce::String& emptyCellText, bool withHeader)
{
    // Reset before the first early return, so a refused export does not keep the count of the one
    // before.
    browser.exportChangedRows = 0;
    // The arguments are checked before an existing file is touched.
    if (codePage != 1)
    {
        vlog ("PregledBaze::exportToText", "ERROR: no codepage specified");
        return -2;
    }
    myIconv converter ("CP1250", "UTF-8");
    if (! converter.isOpen())
    {
        vlog ("PregledBaze::exportToText", "ERROR: no codepage specified");
        return -2;
    }

    vlog ("PregledBaze::exportToText", "filetocreate:" + file.getFullPathName());
    // The lines are gathered first and handed to the checked writer whole: a disk that does not
    // take them leaves no file that looks exported.
    juce::MemoryOutputStream out;

    struct ShownColumn { juce::String name; };
    std::vector<ShownColumn> shown;
    if (browser.columns != nullptr)
    {
        auto& header = browser.tableList.getHeader();
        // Columns come out in the order of the COLUMN elements, not in the order the table header
        // shows them. The id must be known to the header and also visible there.
        for (auto* column : browser.columns->getChildWithTagNameIterator ("COLUMN"))
        {
            const int id = column->getIntAttribute ("columnId", 0);
            if (header.getIndexOfColumnId (id, false) >= 0 && header.isColumnVisible (id))
                shown.push_back ({ column->getStringAttribute ("name") });
        }
    }

    // Two results: converted is false when a non-empty line yields no bytes, while the return
    // value also covers the stream not taking them. A header that cannot be converted ends the
    // export, a row only drops out.
    auto writeLine = [&] (const juce::String& line, bool& converted) -> bool
    {
        const auto bytes = converter.convert (line.toRawUTF8(), line.getNumBytesAsUTF8());
        converted = ! bytes.empty() || line.isEmpty();
        if (! converted)
            return false;
        return out.write (bytes.data(), bytes.size());
    };

    if (withHeader)
    {
        juce::StringArray titles;
        for (const auto& c : shown)
            titles.add (browser.columnSpec.titleFor (c.name));
        bool converted = true;
        const bool written = writeLine (titles.joinIntoString (separator) + lineEnd, converted);
        if (! converted)
        {
            vlog ("PregledBaze::exportToText", "ERROR:failed to convert header text");
            return -3;
        }
        if (! written)
            vlog ("PregledBaze::exportToText", "ERROR:failed to export encoded header text");
    }

    int count = 0;
    if (auto* d = browser.getData())
        for (auto* row : d->getChildIterator())
        {
            if (row->getBoolAttribute ("deleted"))
                continue;
            juce::StringArray cells;
            for (const auto& c : shown)
            {
                auto justification = juce::Justification (juce::Justification::centred);
                auto text = browser.getTextForCell (row, c.name, justification);
                cells.add (text.isEmpty() ? emptyCellText : text);
            }
            bool converted = true;
            const bool written = writeLine (cells.joinIntoString (separator) + lineEnd, converted);
            if (! converted)
            {
                vlog ("PregledBaze::exportToText", "ERROR:failed to convert row text");
                // Of three rows with one that cannot be converted, the file gets the other two and
                // the result is 2.
                continue;
            }
            if (! written)
            {
                vlog ("PregledBaze::exportToText", "ERROR:failed to export encoded row");
                continue;
            }
            // Reached only by rows that are in the stream, so a skipped row is not also reported
            // as changed.
            if (converter.getReplacementCount() > 0)
                ++browser.exportChangedRows;
            ++count;
        }
    // The first step that touches the target: the returns of -2 and -3 above leave an existing
    // file as it was.
    if (const auto written = FileReplace::writeOver (file, out.getData(), out.getDataSize(), 0644); written.failed())
    {
        vlog ("PregledBaze::exportToText", "ERROR: cannot write " + file.getFullPathName() + ": " + written.getErrorMessage().replace ("*", " "));
        return -1;
    }
    return count;
}

bool BrowserExport::run()
{
    const auto chosen = DatabaseFileChooser::get().chooseFileToSave (TRANS ("Choose a file to save..."), "*.txt");
    if (chosen == juce::File())
        return true;
    // Replaces whatever extension was typed: report.csv becomes report.txt.
    const auto file = chosen.withFileExtension (".txt");
    const int result = browser.exportToText (file, 1, ";", "\r\n", {}, true);
    // Zero rows written still counts as success; only negative results are errors.
    if (result >= 0)
    {
        auto message = TRANS ("Report exported to ") + file.getFullPathName();
        if (browser.exportChangedRows > 0)
            message << "\n" << TRANS ("Rows with characters that CP1250 lacks, written with ?: ") << browser.exportChangedRows;
        showMessageOK (vindoro::kIconInformation, TRANS ("Report export"), message, &browser);
    }
    else
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Report export"),
                       TRANS ("Problems occured when exporting report to ") + file.getFullPathName(), &browser);
    }
    return true;
}

