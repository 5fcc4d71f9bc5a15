#pragma once
// The start-up block that makes sure the database can be used: it must be readable and at the
// schema this program knows (a backup is offered and the upgrade and maintenance runners run
// when it is older), and the settings must name a valid user, premise, register and company.
// Owned by start-up; it never opens the program on a database it could not bring to version 50.
#include <juce_core/juce_core.h>

class DatabaseStartupChecks
{
public:
    static constexpr int kSchemaVersion = 50;
    static constexpr int kMaintenanceLevel = 4;
    /** The party-kind bit of a user of the program. */
    static constexpr int kUserBit = 1;

    enum class Outcome
    {
        goOn,   // start-up continues with the look-and-feel and the main window
        quit    // the user has been told why; the caller ends the program and opens no window
    };

    /** How a database file others may write into is refused, before the file and why, and what
        the person is told to do (texts of the language files). */
    static constexpr const char* kDatabaseRefused = "The database file is not opened: nobody but you may write into it.";
    static constexpr const char* kDatabaseRefusedTodo =
        "Nothing of it was read. Check what it holds, then make it writable by you alone (chmod 600, no access list "
        "that lets others write) and start the program again.";

    /** How a database file the system lets the program only read is refused: before the file,
        then what the person is told to do, the library's own reason after it. */
    static constexpr const char* kDatabaseReadOnly =
        "The database file is not opened: its disk or the file itself takes no writes, and every booking writes into it.";
    static constexpr const char* kDatabaseReadOnlyTodo =
        "Mount the disk for writing, or make the file writable by you (chmod 600), and start the program again. The reason given:";

    /** Runs the checks on the database named by "dbfilename"; message boxes go through the
        program's message-box layer, the backup file through DatabaseFileChooser. */
    static Outcome run();
};
