// Issuing cut off by a killed process, and two processes issuing into one number group at once:
// after a restart every document is wholly issued or wholly new, a group's numbers run from 1
// without gaps or twins, the stock is the start less the issued lines, and every issued document
// has exactly one journal entry.
#include "IssuingFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

using invtest::IssuingFixture;

namespace
{
constexpr const char* kDbVariable = "VINDORO_ISSUE_TEST_DB";
constexpr const char* kIdsVariable = "VINDORO_ISSUE_TEST_IDS";

/** A mark on the standard output for every log line, unbuffered, so the parent knows how far the
    child has come (every statement, transaction end and exchange step logs). */
class Marks : public juce::Logger
{
public:
    Marks() { juce::Logger::setCurrentLogger (this); }
    ~Marks() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String&) override { [[maybe_unused]] auto n = ::write (1, "@\n", 2); }
};

/** Issues the named drafts still new, each confirmed after its commit when it has a message. */
void issueDrafts (const juce::StringArray& ids)
{
    for (auto& text : ids)
    {
        const int id = text.getIntValue();
        SQLtoXml list;
        IssueRequest r;
        if (auto tree = list.sqlFetch (juce::String (racunRecordSelect) + " WHERE r.id=" + text))
            if (auto* row = tree->getChildByName ("DATA")->getFirstChildElement())
                r.record = RacunRecord::fromRow (*row);
        if (r.record.status != 10)
            continue;
        r.label = r.record.oznaka;
        r.fiscal = r.record.nacinplacilafurs;
        r.paid = r.fiscal;
        list.sqlQuery (documentItemQuery() + text);
        auto out = issueDocument (r, list);
        if (out.ok && out.message != nullptr)
        {
            try
            {
                confirmIssued (*out.message, id);
            }
            catch (const std::exception&)
            {
                // Left waiting for the invoice list's re-sending.
            }
        }
    }
}

/** This test program run again as a child that issues drafts on the named file. */
class IssuingChild
{
public:
    IssuingChild (const juce::File& database, const juce::String& ids, bool quiet)
    {
        setenv (kDbVariable, database.getFullPathName().toRawUTF8(), 1);
        setenv (kIdsVariable, ids.toRawUTF8(), 1);
        int fds[2];
        if (pipe (fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (quiet)
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        const char* argv[] = { self.toRawUTF8(), "--gtest_also_run_disabled_tests",
                               "--gtest_filter=IssuingCrashChild.DISABLED_ChildIssuesTheNamedDrafts", nullptr };
        if (posix_spawn (&pid, argv[0], &actions, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);
        output = fds[0];
    }
    ~IssuingChild()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        if (output >= 0)
            close (output);
    }
    bool started() const { return pid > 0 && output >= 0; }

    /** Reads until `marks` marks came (then SIGKILL, true) or the child ended by itself (false,
        with the number of marks it made in `seen`). */
    bool killAfter (int marks, int* seen = nullptr)
    {
        int count = 0;
        char buffer[256];
        for (;;)
        {
            const auto n = ::read (output, buffer, sizeof (buffer));
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '@' && ++count >= marks)
                {
                    ::kill (pid, SIGKILL);
                    waitpid (pid, nullptr, 0);
                    pid = -1;
                    return true;
                }
        }
        if (seen != nullptr)
            *seen = count;
        return ! wait();
    }
    /** Waits for the child's end; true when it ended well. */
    bool wait()
    {
        int status = 0;
        waitpid (pid, &status, 0);
        pid = -1;
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

private:
    pid_t pid = -1;
    int output = -1;
};

class IssuingCrash : public IssuingFixture
{
protected:
    /** Drafts `from`..`to` of one group, every one numbered 1 as a window opened at once would,
        two goods units each; every third paid in cash (verified), the others by transfer. */
    void storeDrafts (int from, int to)
    {
        for (int id = from; id <= to; ++id)
        {
            storeDraft (id, 0, id % 3 == 0 ? 2 : 5, 1);
            storeGoods (id, "2");
        }
    }

    /** The whole-or-nothing invariants over drafts 1..count; the issued ones. */
    int checkWhole (int count)
    {
        int issued = 0;
        juce::StringArray numbers;
        for (int id = 1; id <= count; ++id)
        {
            SCOPED_TRACE (id);
            const auto where = juce::String (id);
            const auto status = value ("SELECT status FROM racun WHERE id=" + where).getIntValue();
            const auto entries = value ("SELECT count(*) FROM glavna WHERE id=(SELECT glavna FROM racun WHERE id=" + where + ")");
            const auto moves = value ("SELECT count(*) FROM prenos WHERE glavna=(SELECT glavna FROM racun WHERE id=" + where + ")");
            if (status == 10)
            {
                EXPECT_EQ (entries, "0");
                EXPECT_EQ (moves, "0");
                continue;
            }
            EXPECT_TRUE (status == 30 || status == 40 || status == 41 || status == 60 || status == 61) << status;
            EXPECT_EQ (entries, "1");
            EXPECT_EQ (moves, "1");
            numbers.add (value ("SELECT zaporedna FROM racun WHERE id=" + where));
            ++issued;
        }
        numbers.sort (true);
        juce::StringArray expected;
        for (int n = 1; n <= issued; ++n)
            expected.add (juce::String (n));
        expected.sort (true);
        EXPECT_EQ (numbers, expected);
        EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1").getDoubleValue(), 1000.0 - 2 * issued);
        EXPECT_EQ (value ("SELECT count(*) FROM glavna WHERE opravilo=14").getIntValue(), issued);
        EXPECT_EQ (value ("PRAGMA integrity_check"), "ok");
        return issued;
    }
};
} // namespace

// Run only as the child of the tests below, which name the database and drafts in the environment.
TEST (IssuingCrashChild, DISABLED_ChildIssuesTheNamedDrafts)
{
    const char* database = std::getenv (kDbVariable);
    const char* ids = std::getenv (kIdsVariable);
    ASSERT_TRUE (database != nullptr && ids != nullptr);
    vtest::TestSettings settings;
    auto& user = settings.user();
    user.setValue ("dbfilename", juce::String::fromUTF8 (database));
    user.setValue ("oznakapp.id", 1);
    user.setValue ("blagajnaid", 1);
    user.setValue ("blagajna", "B2");
    StrankaRecord company;
    company.id = 1;
    company.tipdavka = true;
    company.davcna = "SI12345678";
    setPodjetjeRecord (&company);
    invtest::ScriptedFiscal fiscal;
    Marks marks;
    issueDrafts (juce::StringArray::fromTokens (juce::String::fromUTF8 (ids), ",", ""));
    setPodjetjeRecord (nullptr);
}

TEST_F (IssuingCrash, AProcessKilledAtAnyStepLeavesEachDocumentWholeAndTheRestartIssuesTheRest)
{
    exec ("UPDATE hramba SET stevilo=1000 WHERE id=1");
    storeDrafts (1, 3);
    const auto base = db.file().getSiblingFile ("base.db");
    ASSERT_TRUE (db.file().copyFileTo (base));

    // An issue that nothing interrupts: how many marks three documents make.
    int marks = 0;
    {
        IssuingChild child (db.file(), "1,2,3", false);
        ASSERT_TRUE (child.started());
        EXPECT_FALSE (child.killAfter (1 << 30, &marks));
    }
    ASSERT_EQ (checkWhole (3), 3);
    ASSERT_GT (marks, 30);

    // Killed after a mark spread over the whole run (statements, the ends of transactions and the
    // exchange), about twenty-five times to keep the suite short.
    for (int k = 1; k < marks; k += std::max (1, marks / 25))
    {
        SCOPED_TRACE ("killed after mark " + juce::String (k));
        SqlitetoXml::disconnect();
        ASSERT_TRUE (base.copyFileTo (db.file()));
        juce::File (db.file().getFullPathName() + "-journal").deleteFile();
        {
            IssuingChild child (db.file(), "1,2,3", false);
            ASSERT_TRUE (child.started());
            child.killAfter (k);
        }
        checkWhole (3);
        // The restart issues what is left.
        {
            IssuingChild child (db.file(), "1,2,3", true);
            ASSERT_TRUE (child.started());
            EXPECT_TRUE (child.wait());
        }
        EXPECT_EQ (checkWhole (3), 3);
        if (HasFailure())
            break;
    }
}

TEST_F (IssuingCrash, TwoProcessesIssuingIntoOneGroupTakeEveryNumberOnce)
{
    exec ("UPDATE hramba SET stevilo=1000 WHERE id=1");
    storeDrafts (1, 100);
    juce::StringArray first, second;
    for (int id = 1; id <= 50; ++id)
    {
        first.add (juce::String (id));
        second.add (juce::String (50 + id));
    }
    {
        IssuingChild a (db.file(), first.joinIntoString (","), true);
        IssuingChild b (db.file(), second.joinIntoString (","), true);
        ASSERT_TRUE (a.started() && b.started());
        EXPECT_TRUE (a.wait());
        EXPECT_TRUE (b.wait());
    }
    EXPECT_EQ (checkWhole (100), 100);
}
