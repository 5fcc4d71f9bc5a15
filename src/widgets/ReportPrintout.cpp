#include "widgets/ReportPrintout.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "frame/VindorWindowSetup.h"
#include "print/VindorPrintSettings.h"
#include "print/myPrint.h"
#include "widgets/BrowserPrintout.h"
#include "widgets/PregledBaze.h"
#include "widgets/PrintDialog.h"

using juce::String;

namespace
{
void log (const char* source, const char* method, const String& message)
{
    vindoro::vlog (String (source) + "::" + method, message);
}
} // namespace

void ReportPrintout::openDialog (VindorWindowSetup& owner, VindorWindowAction& requester, PregledBaze& report, int flags,
                                 const char* logSource, bool logSteps, const char* printName)
{
    if (owner.currentChild.get() != nullptr)
    {
        log (logSource, "printAction", "print okno je se odprto");
        return;
    }
    const auto& layoutSettings = report.getPrintLayout().layoutSettings;
    if (openPrintDialog (owner, &requester, flags, layoutSettings.getPrefix()) == nullptr)
        return;
    if (logSteps)
        log (logSource, "printAction", "tukaj");
    if (auto* dialog = getPrintDialog (owner))
    {
        auto& s = dialog->getSettings();
        s.setValue ("title", printName);
        s.setValue ("printname", printName);
        s.setValue ("headerstyle", 2);
        s.update (layoutSettings);
        s.loadUserSettings();
    }
    if (logSteps)
        log (logSource, "printAction", "potem tukaj");
}

int ReportPrintout::print (PregledBaze* report, juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings,
                           myPrint* output, int totalPages) const
{
    VindorPrintSettings s (settings);
    juce::Font font (12.0f);
    bool headerDone = false, titleDone = false;
    bool tableDone = report == nullptr || ! report->printsTable();
    bool statsDone = report == nullptr || ! report->printsStats();
    int statsRow = -1;

    if (report != nullptr)
        BrowserPrintout (*report).startJob (area);
    int page = 0;
    auto note = [this, &page, output] (const char* block) {
        if (logBlocks)
            log (logSource, "printReport",
                 String::formatted ("page:%d - %s ", page, block) + (output != nullptr ? "PRINTING" : "COUNTING"));
    };
    for (;; ++page)
    {
        if (page >= myPrint::kMaxPagesPerJob)
        {
            log (logSource, "printReport", "ERROR: the report does not end within the pages of one job");
            break;
        }
        if (page > 0 && output != nullptr)
        {
            log (logSource, "printReport", String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        auto a = area;
        auto footer = a.removeFromBottom ((int) (a.getHeight() * 0.05));
        printer.printFooter (output, font, footer, &printer, page + 1, totalPages);
        note ("footer");

        bool placed = false;
        auto tooTall = [&] (const char* block) {
            if (! leaveOutTooTall || placed)
                return false;
            log (logSource, "printReport", String::formatted ("preveliko za stran %d: ", page + 1) + block);
            return true;
        };

        if (! headerDone)
        {
            if (printer.printHeader (output, font, a, &printer))
            {
                placed = true;
                note ("header");
            }
            else if (! tooTall ("header"))
                continue;
            headerDone = true;
        }
        if (page == 0 && ! titleDone)
        {
            // A title that does not fit the first page is not printed at all.
            if (printer.printTitle (output, font, a, &printer, title + "\n\n"))
            {
                placed = true;
                titleDone = true;
                note ("title");
            }
            else
                continue;
        }
        if (! tableDone)
        {
            font.setHeight (s.getFloat ("fontsizetable"));
            const int count = page == 0 ? report->printTableInit (output, a, font, s) : report->printTableResize (output, a, font, page, s);
            if (page < count || count == 0)
            {
                int usedBottom = a.getY();
                report->printTablePage (output, a, page, usedBottom, s);
                if (usedBottom > a.getY())
                {
                    placed = true;
                    note ("table");
                }
                a.setTop (juce::jlimit (a.getY(), a.getBottom(), usedBottom));
            }
            tableDone = report->getNumRows() == 0 || count == 0 || count == page + 1;
            if (! tableDone)
                continue;
        }
        if (! statsDone)
        {
            font.setHeight (11.0f);
            if (statsRow < 0)
                report->printTableInit (output, a, font, s);
            int usedBottom = a.getY();
            statsRow = report->printTableStats (output, a, statsRow, usedBottom);
            a.setTop (juce::jlimit (a.getY(), a.getBottom(), usedBottom));
            if (statsRow != 0)
                continue;
            statsDone = true;
        }
        if (printer.printKrajUporabnik (output, font, a, &printer, TRANS ("Porocilo pripravil")))
        {
            note ("closing");
            break;
        }
        if (tooTall ("closing"))
            break;
    }
    return page + 1;
}
