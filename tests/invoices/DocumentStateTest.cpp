// The document window's state without a window: what a draft, an issued invoice, a verified or a
// waiting cash invoice, a cancelled document and one under correction each allow, and the new and
// counter documents it makes from what it loaded.
#include "IssuingFixture.h"

#include "invoices/DocumentState.h"

using namespace invtest;

namespace
{
/** A stored document of kind `tip` with status `status`, as the window of kind 14 loads it. */
DocumentState loadedState (int tip, int status, bool fiscal, int glavna)
{
    DocumentState s (DocumentState::kStoredDocument);
    s.record.id = 7;
    s.record.tip = tip;
    s.record.status = status;
    s.record.nacinplacilafurs = fiscal;
    s.record.glavna = glavna;
    s.editable = s.editsAfterLoad(); // what loading leaves
    return s;
}
} // namespace

TEST (DocumentStateTest, EachStateAllowsWhatItsButtonsOffer)
{
    struct Case
    {
        const char* name;
        DocumentState state;
        bool edits, correctOffered, cancelOffered;
        const char *write, *reissue, *correct, *cancel;
        bool counterDocument;
    };
    auto correcting = loadedState (0, 30, false, 5);
    correcting.beginCorrection();
    correcting.editable = true;
    const Case cases[] = {
        { "draft", loadedState (0, 10, false, 0), true, false, false, "", "", "FURS correct", "FURS storno", false },
        { "issued invoice paid by transfer", loadedState (0, 30, false, 5), false, true, true, "Racuna ni mogoce urejati",
          "Racuna ni mogoce ponovno izdati", "", "", false },
        { "verified cash invoice", loadedState (0, 40, true, 5), false, true, true, "Racuna ni mogoce urejati",
          "Racuna ni mogoce ponovno izdati", "FURS correct", "", true },
        { "cash invoice waiting for its EOR", loadedState (0, 41, true, 5), false, true, true, "Racuna ni mogoce urejati",
          "Racuna ni mogoce ponovno izdati", "FURS correct", "", true },
        { "verified corrective document", loadedState (2, 40, true, 5), false, true, false, "Racuna ni mogoce urejati",
          "Racuna ni mogoce ponovno izdati", "FURS correct", "FURS storno", false },
        { "cancelled", loadedState (0, 26, false, 5), false, true, true, "Racuna ni mogoce urejati", "Racuna ni mogoce urejati",
          "FURS correct", "FURS storno", false },
        { "issued quotation", loadedState (1, 30, false, 5), false, true, false, "Racuna ni mogoce urejati",
          "Racuna ni mogoce ponovno izdati", "", "", false },
        { "under correction", correcting, true, false, true, "", "", "", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& s = c.state;
        EXPECT_EQ (s.editable, c.edits);
        EXPECT_FALSE (s.kindChoosable (s.editable)); // a stored document keeps its kind
        EXPECT_EQ (s.correctionOffered (s.editable), c.correctOffered);
        EXPECT_EQ (s.cancellationOffered (s.editable), c.cancelOffered);
        EXPECT_EQ (s.writeRefusal(), juce::String (c.write));
        EXPECT_EQ (s.reissueRefusal(), juce::String (c.reissue));
        EXPECT_EQ (s.correctionRefusal (false), juce::String (c.correct));
        EXPECT_EQ (s.cancellationRefusal(), juce::String (c.cancel));
        EXPECT_EQ (s.cancelsByCounterDocument(), c.counterDocument);
        // Printing and the save button wait for a correction to be issued or left, and only then.
        EXPECT_EQ (s.printRefusal().isNotEmpty(), s.correctMode);
        EXPECT_EQ (s.saveButtonRefusal().isNotEmpty(), s.correctMode);
    }
}

TEST (DocumentStateTest, ACorrectionIsTakenOverOnceAndLeftByTheModes)
{
    auto s = loadedState (0, 30, false, 5);
    s.record.popravek = 1234; // begun elsewhere and not finished
    EXPECT_TRUE (s.resumesCorrection());
    s.beginCorrection();
    EXPECT_FALSE (s.resumesCorrection());
    EXPECT_TRUE (s.correctMode);
    s.leaveCorrection();
    EXPECT_FALSE (s.correctMode);

    // A claim or liability is corrected whatever its kind and payment method.
    const auto fiscal = loadedState (0, 40, true, 5);
    EXPECT_EQ (fiscal.correctionRefusal (true), juce::String());
}

TEST (DocumentStateTest, IssuingNeedsAPaymentMethodAndBothParties)
{
    struct Case
    {
        int tip, nacin, buyer, recipient;
        const char* refusal;
    };
    const Case cases[] = {
        { 0, 5, 40, 40, "" },
        { 0, 0, 40, 40, "Racun ni nacin placila" },
        { 0, 8, 40, 40, "Racun ni nacin placila" },
        { 6, 0, 40, 40, "" }, // a transfer note is not paid
        { 0, 5, 1, 40, "Racun ni kupca" },
        { 0, 5, 40, 0, "Racun ni kupca" },
        { 0, 0, 0, 0, "Racun ni nacin placila" }, // the payment method is named first
    };
    for (const auto& c : cases)
    {
        DocumentState s (0);
        s.record.tip = c.tip;
        s.record.nacinplacila = c.nacin;
        s.record.kupecracun = c.buyer;
        s.record.kupecdostava = c.recipient;
        EXPECT_EQ (s.headerRefusal(), juce::String (c.refusal)) << c.tip << " " << c.nacin << " " << c.buyer << " " << c.recipient;
    }
}

TEST (DocumentStateTest, AWindowOfAnotherKindMakesANewDocumentAndChoosesItsKind)
{
    DocumentState s (0);
    EXPECT_EQ (s.claimKind, DocumentState::kNoClaim);
    EXPECT_FALSE (s.showsStored());
    s.record.status = 40; // the stored document it copies
    s.editable = false;
    EXPECT_TRUE (s.editsAfterLoad());
    EXPECT_TRUE (s.kindChoosable (true));
    EXPECT_FALSE (s.kindChoosable (false));
    s.showAsStored();
    EXPECT_TRUE (s.showsStored());
    EXPECT_FALSE (s.editsAfterLoad());

    EXPECT_EQ (DocumentState (DocumentState::kStoredDocument).claimKind, DocumentState::kClaimUndecided);
}

namespace
{
class DocumentStateStoredTest : public IssuingFixture
{
protected:
    DocumentState load (int id, int windowKind)
    {
        DocumentState s (windowKind);
        SQLtoXml list;
        s.record = requestFor (id, list).record;
        s.izvorniId = id;
        return s;
    }
};
} // namespace

TEST_F (DocumentStateStoredTest, ANewDocumentKeepsNothingOfTheStoredOnesState)
{
    storeDraft (1, 0, 4, 1);
    storeLine (1, "2", "10");
    // Of this year, the year a new document is numbered in.
    exec ("UPDATE racun SET leto=" + juce::String (juce::Time::getCurrentTime().getYear()) + " WHERE id=1");
    ASSERT_TRUE (issue (1).ok);
    exec ("UPDATE racun SET placanavrednost=24.4, seznamplacil='x', kopija=2, popust=5, besedilo='opomba' WHERE id=1");

    for (const bool blank : { false, true })
    {
        SCOPED_TRACE (blank ? "blank" : "copy");
        auto s = load (1, 0);
        ASSERT_FALSE (s.loadedStamp().isEmpty());
        ASSERT_GE (s.record.status, DocumentState::kFinalStatus);
        SQLtoXml db;
        s.makeNewDocument (blank, 3, &db);
        EXPECT_EQ (s.record.id, 0);
        EXPECT_EQ (s.record.glavna, 0);
        EXPECT_EQ (s.record.status, DocumentState::kNewStatus);
        EXPECT_EQ (s.record.zaporedna, 2); // the next of the group, after the issued one
        EXPECT_TRUE (s.loadedStamp().isEmpty());
        EXPECT_EQ (s.record.popravek, 0);
        EXPECT_EQ (s.record.kopija, 0);
        EXPECT_TRUE (s.record.placanavrednost.isZero());
        EXPECT_TRUE (s.record.seznamplacil.isEmpty());
        EXPECT_EQ (s.record.metoda, 3);
        EXPECT_EQ (s.record.fubprem, 1);
        EXPECT_EQ (s.record.blagajna, juce::String ("B2"));
        // Only a blank document drops what the user chose for the copied one.
        EXPECT_EQ (s.record.besedilo.isEmpty(), blank);
        EXPECT_EQ (s.record.nacinplacila, blank ? 5 : 4);
        EXPECT_EQ (s.record.popust.isZero(), blank);
        EXPECT_EQ (s.izvorniId, 1);
    }
}

TEST_F (DocumentStateStoredTest, TheCounterDocumentOfAVerifiedInvoiceIsNewAndTakesTheNextNumberOfTheInvoices)
{
    storeDraft (1, 0, 4, 1);
    storeLine (1, "2", "10");
    ASSERT_TRUE (issue (1).ok);
    auto s = load (1, DocumentState::kStoredDocument);
    s.record.nacinplacilafurs = true;
    s.makeCounterDocument();
    EXPECT_EQ (s.izvorniId, 1);
    EXPECT_EQ (s.record.id, 0);
    EXPECT_EQ (s.record.glavna, 0);
    EXPECT_EQ (s.record.tip, DocumentState::kCounterKind);
    EXPECT_EQ (s.record.status, DocumentState::kNewStatus);
    // Invoices and their corrective documents count in one group.
    EXPECT_EQ (s.record.zaporedna, 2);
    EXPECT_EQ (s.record.oznaka, juce::String ("P1-B2-2"));
    EXPECT_TRUE (s.record.sklic.isEmpty());
    EXPECT_TRUE (s.record.dobavnica.isEmpty());
}

TEST_F (DocumentStateStoredTest, AStoredDocumentIsAClaimWhenItsJournalEntryIsOne)
{
    storeDraft (1, 0, 5, 1);
    storeDraft (2, 0, 5, 2);
    exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (501,33,'2024-03-01','2024-03-01'), (502,20,'2024-03-01','2024-03-01')");
    exec ("UPDATE racun SET glavna=501 WHERE id=1");
    exec ("UPDATE racun SET glavna=502 WHERE id=2");
    SQLtoXml db;
    for (const auto& [id, claim] : { std::pair { 1, true }, std::pair { 2, false } })
    {
        DocumentState s (DocumentState::kStoredDocument);
        EXPECT_EQ (s.isClaimOrLiability (id, &db), claim) << id;
        EXPECT_EQ (s.claimKind, claim ? DocumentState::kClaim : DocumentState::kNoClaim);
    }
    // Undecided without a stored document or a query object: no claim, and still undecided.
    DocumentState none (DocumentState::kStoredDocument);
    EXPECT_FALSE (none.isClaimOrLiability (0, &db));
    EXPECT_FALSE (none.isClaimOrLiability (1, nullptr));
    EXPECT_EQ (none.claimKind, DocumentState::kClaimUndecided);
}
