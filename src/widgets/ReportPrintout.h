#pragma once
// The printout of a report window's browser (the reports window, the bank statements): the print
// dialog opened with the report's page layout, and the page loop that places, on every page, the
// footer, then (once) the document header, the title on the first page, the report's table, its
// statistics and last the closing line (who prepared it).
#include <juce_gui_basics/juce_gui_basics.h>

class PregledBaze;
class VindorPrintSettings;
class VindorWindowAction;
class VindorWindowSetup;
class myPrint;

struct ReportPrintout
{
    /** The class the log lines are written under. */
    const char* logSource;
    juce::String title;
    /** A block that does not fit a page holding nothing else is given up on that page (logged)
        instead of being tried again on the next one. */
    bool leaveOutTooTall = false;
    /** Every block placed is logged with its page, so that a page's content can be followed. */
    bool logBlocks = false;

    /** Lays out (and with an output, draws) the report's pages; answers their count. A null report
        prints the header, title and closing line alone. */
    int print (PregledBaze* report, juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
               int totalPages) const;

    /** Opens the print dialog of `owner` for the report, its settings taken from the report's page
        layout and its print named `printName`, unless a child window is open already (logged).
        With logSteps the opening is logged before and after the settings are filled in. */
    static void openDialog (VindorWindowSetup& owner, VindorWindowAction& requester, PregledBaze& report, int flags,
                            const char* logSource, bool logSteps = false, const char* printName = "report");
};
