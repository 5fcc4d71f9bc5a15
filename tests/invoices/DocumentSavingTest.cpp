// Saving a stored document that two windows hold: the one that loaded it before another window (or
// workstation) issued, paid, cancelled or saved it is refused with the change named, and nothing of
// its copy reaches the row; a save never writes the status, the payments or the copy count.
#include "IssuingFixture.h"

#include "invoices/DocumentCorrection.h"
#include "invoices/RacunPayment.h"

using namespace invtest;

namespace
{
class DocumentSavingTest : public IssuingFixture
{
protected:
    /** The document as a window loads it: its record with the stamp, its lines. */
    RacunRecord open (int id, SQLtoXml& list) { return requestFor (id, list).record; }
    juce::String row (int id, const char* columns = "status,placanavrednost,seznamplacil,besedilo,kopija")
    {
        return vtest::rowsOf (db.file(), "SELECT " + juce::String (columns) + " FROM racun WHERE id=" + juce::String (id))
            .joinIntoString ("\n");
    }
};
} // namespace

TEST_F (DocumentSavingTest, AWindowThatLoadedTheDocumentBeforeAnotherWroteItIsRefused)
{
    struct Case
    {
        const char* name;
        bool issuedFirst;                            // the document is issued before the stale window loads it
        std::function<void (int id)> otherWindow;    // what the other window or workstation does meanwhile
        const char* refusal;
    };
    const Case cases[] = {
        { "issued", false, [this] (int id) { ASSERT_TRUE (issue (id).ok); }, changedMeanwhile::kIssued },
        { "issued and paid", false,
          [this] (int id) {
              ASSERT_TRUE (issue (id).ok);
              ASSERT_TRUE (RacunPlacaj::placajRacun (id).ok);
          },
          changedMeanwhile::kIssued },
        { "paid", true, [] (int id) { ASSERT_TRUE (RacunPlacaj::placajRacun (id).ok); }, changedMeanwhile::kPaid },
        { "cancelled", true,
          [this] (int id) {
              SQLtoXml list;
              auto record = open (id, list);
              ASSERT_TRUE (DocumentCorrection::cancel (record, list).ok);
          },
          changedMeanwhile::kCancelled },
        { "saved with other remarks", false,
          [this] (int id) {
              SQLtoXml list;
              auto record = open (id, list);
              record.besedilo = "drugo okno";
              ASSERT_TRUE (saveDocument (record, list, false));
          },
          changedMeanwhile::kChanged },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        storeDraft (id, 0, 5, id);
        storeLine (id, "2", "10");
        if (c.issuedFirst)
            ASSERT_TRUE (issue (id).ok);

        SQLtoXml staleList;
        auto stale = open (id, staleList);
        c.otherWindow (id);
        const auto stored = row (id);
        const auto lines = value ("SELECT group_concat(kolicina) FROM postavka WHERE racun=" + juce::String (id));

        stale.besedilo = "staro okno";
        juce::String refusal;
        EXPECT_FALSE (saveDocument (stale, staleList, false, false, &refusal));
        EXPECT_EQ (refusal, juce::String (c.refusal));
        EXPECT_EQ (row (id), stored);
        EXPECT_EQ (value ("SELECT group_concat(kolicina) FROM postavka WHERE racun=" + juce::String (id)), lines);
    }
}

TEST_F (DocumentSavingTest, ASaveWritesNeitherStatusNorPaymentsNorCopies)
{
    storeDraft (1, 0, 5, 1);
    storeLine (1, "2", "10");
    ASSERT_TRUE (issue (1).ok);
    ASSERT_TRUE (RacunPlacaj::placajRacun (1).ok);
    exec ("UPDATE racun SET kopija=3 WHERE id=1");
    const char* kept = "status,placanavrednost,datumplacila,seznamplacil,opombaplacila,kopija";
    const auto stored = row (1, kept);

    // A window whose copy of those fields is off (loaded as a draft, as unpaid) writes its header
    // only: the row keeps what the payment operations and printing stored.
    SQLtoXml list;
    auto shown = open (1, list);
    shown.status = 10;
    shown.placanavrednost = {};
    shown.seznamplacil = {};
    shown.kopija = 0;
    shown.besedilo = "nova opomba";
    ASSERT_TRUE (saveDocument (shown, list, false));
    EXPECT_EQ (row (1, kept), stored);
    EXPECT_EQ (row (1, "besedilo"), "nova opomba");
    // The record takes the new stamp: a second save from the same window goes through.
    shown.besedilo = "se ena";
    EXPECT_TRUE (saveDocument (shown, list, false));
}

TEST_F (DocumentSavingTest, ARecordLoadedWithoutItsStampIsNotWrittenOver)
{
    storeDraft (1, 0, 5, 1);
    SQLtoXml list;
    auto shown = open (1, list);
    shown.stamp = {};
    juce::String refusal;
    EXPECT_FALSE (saveDocument (shown, list, false, false, &refusal));
    EXPECT_EQ (refusal, changedMeanwhile::kChanged);
}
