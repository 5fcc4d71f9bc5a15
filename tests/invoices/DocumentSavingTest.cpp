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
    juce::String lines (int id)
    {
        return vtest::rowsOf (db.file(), "SELECT * FROM postavka WHERE racun=" + juce::String (id) + " ORDER BY id").joinIntoString ("\n");
    }
    /** Another window loads the document, does `edit` to its lines as the item list does, and saves. */
    void saveFromAnotherWindow (int id, const std::function<void (SQLtoXml& list)>& edit)
    {
        SQLtoXml list;
        auto record = open (id, list);
        if (edit)
            edit (list);
        juce::String refusal;
        ASSERT_TRUE (saveDocument (record, list, false, false, &refusal)) << refusal;
    }
    /** An edit of the first line's `attribute`, marked as the item list marks it. */
    static std::function<void (SQLtoXml&)> firstLine (const char* attribute, const juce::String& to)
    {
        return [attribute, to] (SQLtoXml& list) {
            auto* line = list.getData()->getFirstChildElement();
            line->setAttribute (attribute, to);
            SQLtoXml::setModified (line);
        };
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
        // What a line holds changed, the header not: the stale window would issue, total and book
        // lines that are no longer stored.
        { "a line's quantity", false, [this] (int id) { saveFromAnotherWindow (id, firstLine ("Kolicina", "5")); }, changedMeanwhile::kChanged },
        { "a line's price", false, [this] (int id) { saveFromAnotherWindow (id, firstLine ("Cena", "11")); }, changedMeanwhile::kChanged },
        { "a line's discount", false, [this] (int id) { saveFromAnotherWindow (id, firstLine ("R", "10")); }, changedMeanwhile::kChanged },
        { "a line's VAT rate", false, [this] (int id) { saveFromAnotherWindow (id, firstLine ("ddvid", juce::String (kReduced))); },
          changedMeanwhile::kChanged },
        { "a line's article", false, [this] (int id) { saveFromAnotherWindow (id, firstLine ("artikel", "12")); }, changedMeanwhile::kChanged },
        { "a line's storage entry", false, [this] (int id) { saveFromAnotherWindow (id, firstLine ("link", "1")); },
          changedMeanwhile::kChanged },
        { "a line deleted", false,
          [this] (int id) {
              saveFromAnotherWindow (id, [] (SQLtoXml& list) { SQLtoXml::setDeleted (list.getData()->getFirstChildElement(), true); });
          },
          changedMeanwhile::kChanged },
        { "a line added", false,
          [this] (int id) {
              saveFromAnotherWindow (id, [] (SQLtoXml& list) {
                  auto* added = new juce::XmlElement (*list.getData()->getFirstChildElement());
                  added->setAttribute ("id", 0);
                  added->removeAttribute ("modified");
                  SQLtoXml::setInserted (added);
                  list.getData()->addChildElement (added);
              });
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
        // Written by a window, as a draft is: its header holds what a save writes.
        saveFromAnotherWindow (id, {});
        if (c.issuedFirst)
            ASSERT_TRUE (issue (id).ok);

        SQLtoXml staleList;
        auto stale = open (id, staleList);
        c.otherWindow (id);
        const auto stored = row (id);
        const auto storedLines = lines (id);

        stale.besedilo = "staro okno";
        juce::String refusal;
        EXPECT_FALSE (saveDocument (stale, staleList, false, false, &refusal));
        EXPECT_EQ (refusal, juce::String (c.refusal));
        EXPECT_EQ (row (id), stored);
        EXPECT_EQ (lines (id), storedLines);
    }
}

// Window A shows a cash invoice of two crates at 12.20 and asks "paid?" for that; window B makes
// it five crates meanwhile. A's issue books nothing: had it gone through, the invoice would go out
// (and be verified) at 30.50 with two crates out of stock. Loaded again, it issues what is stored.
TEST_F (DocumentSavingTest, AnIssueFromAWindowWhoseLinesWereChangedMeanwhileBooksNothing)
{
    storeDraft (1, 0, 2, 1);
    storeGoods (1, "2");
    saveFromAnotherWindow (1, {});
    SQLtoXml staleList;
    auto stale = requestFor (1, staleList);
    stale.paid = true;
    saveFromAnotherWindow (1, firstLine ("Kolicina", "5"));
    const auto before = tables();

    const auto refused = issueDocument (stale, staleList);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, changedMeanwhile::kChanged);
    EXPECT_EQ (tables(), before);
    EXPECT_TRUE (fiscal.built.empty());

    const auto out = issue (1, [] (IssueRequest& r) { r.paid = true; });
    ASSERT_TRUE (out.ok) << out.error;
    ASSERT_EQ (fiscal.built.size(), 1u);
    EXPECT_EQ (fiscal.built[0].invoiceAmount, "30.50");
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "15.0");
    EXPECT_EQ (value ("SELECT SUM(kolicina) FROM prenos WHERE glavna=(SELECT glavna FROM racun WHERE id=1)"), "5.0");
    EXPECT_EQ (value ("SELECT placanavrednost FROM racun WHERE id=1"), "30.5");
}

// The stamp holds what the program reads from the row, not how it is written: a save that changes
// nothing (the header's NULLs written back as the record holds them, 0 and empty; a line written
// back as loaded) leaves another window free to save and issue.
TEST_F (DocumentSavingTest, ASaveThatChangesNothingLeavesAnotherWindowFreeToBook)
{
    storeDraft (1, 0, 5, 1);
    exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (1,2,12,1,NULL,'Zaboj',2,"
          "NULL,5,NULL," + juce::String (kGeneral) + ")");
    ASSERT_EQ (value ("SELECT COUNT(*) FROM racun WHERE id=1 AND dobavnica IS NULL AND glavna IS NULL AND besedilo IS NULL"), "1");
    SQLtoXml firstList;
    auto first = requestFor (1, firstList);

    saveFromAnotherWindow (1, [] (SQLtoXml& list) { SQLtoXml::setModified (list.getData()->getFirstChildElement()); });
    ASSERT_EQ (value ("SELECT COUNT(*) FROM racun WHERE id=1 AND dobavnica IS NULL"), "0");

    first.record.besedilo = "prvo okno";
    juce::String refusal;
    ASSERT_TRUE (saveDocument (first.record, firstList, false, false, &refusal)) << refusal;
    const auto out = issueDocument (first, firstList);
    ASSERT_TRUE (out.ok) << out.error;
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "18.0");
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
