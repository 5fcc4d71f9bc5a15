// The status, payment-method and delivery-method choosers of the document windows over the real
// code tables: a deactivated method is no longer offered and its look-ups log and give nothing, an
// empty status table leaves only "Not selected", and blanks around a stored label do not change
// the key it is shown and printed by.
#include "invoices/InvoiceFixture.h"
#include "invoices/gui/NacinDostave.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/RacunStatus.h"
#include "support/WidgetTestSupport.h"

#include <memory>

namespace
{
class DocumentChoosers : public invtest::InvoiceFixture
{
protected:
    // The choosers show translated labels, so the Slovenian texts must be in place before a test
    // creates one. JUCE owns the mappings and deletes them when TearDown sets null.
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // Handed to the choosers the tests create; a picked row's id arrives here.
    juce::Value value;
};
} // namespace

TEST_F (DocumentChoosers, ShippedPaymentMethodsShowTheirTranslationsAndKeepKeysAndFlags)
{
    // loadAndCreate returns a plain pointer and the test takes ownership of it.
    std::unique_ptr<NacinPlacila> methods (NacinPlacila::loadAndCreate (value, "Nacin placila"));
    juce::StringArray shown;
    // JUCE expects plain ASCII when a String is made from a char pointer, so labels with Slovenian
    // letters go through fromUTF8.
    for (auto* text : { "Ček", "Gotovina", "Kartica", "Žiro račun", "Transakcijski račun", "E-račun" })
        shown.add (juce::String::fromUTF8 (text));
    EXPECT_EQ (methods->getChoices(), shown);
    // Look-ups go by the row's id and give the untranslated key, "NP_" plus the stored label,
    // while the list shows its translation. Id 5 is therefore "NP_TRR" here and "Transakcijski
    // račun" in the choices.
    EXPECT_EQ (methods->getText (5), "NP_TRR");
    EXPECT_TRUE (methods->getFurs (1));
    EXPECT_TRUE (methods->getFurs (3));
    EXPECT_FALSE (methods->getFurs (4));

    std::unique_ptr<NacinDostave> delivery (NacinDostave::loadAndCreate (value, "Nacin dostave"));
    EXPECT_EQ (delivery->getChoices().size(), 5);
    EXPECT_EQ (delivery->getText (5), "ND_Osebni prevzem");
    // Choices count from 0, ids from 1, so the method with id 5 is at position 4.
    EXPECT_EQ (delivery->getChoices()[4], "Osebni prevzem");

    std::unique_ptr<RacunStatus> status (RacunStatus::loadAndCreate (value, "Stanje racuna"));
    EXPECT_EQ (status->getChoices()[0], "Ni izbrano");
    // Id 0 stands for the entry "Ni izbrano". Status texts carry no prefix, unlike the keys of the
    // payment and delivery methods.
    EXPECT_EQ (status->getText (0), "Ni izbrano");
    EXPECT_EQ (status->getText (26), "storniran");
    EXPECT_EQ (status->getText (41), juce::String::fromUTF8 ("čaka potrditev"));
}

TEST_F (DocumentChoosers, ADeactivatedPaymentMethodIsNotOfferedAndItsLookUpsLog)
{
    // Has to happen before the chooser is created, which loads the methods; one of the six shipped
    // drops out and five remain.
    ASSERT_TRUE (exec ("UPDATE nacinplacila SET active=0 WHERE id=2"));
    std::unique_ptr<NacinPlacila> methods (NacinPlacila::loadAndCreate (value, "Nacin placila"));
    EXPECT_FALSE (methods->getChoices().contains ("Gotovina"));
    EXPECT_EQ (methods->getChoices().size(), 5);

    vtest::LogCapture log;
    // Id 2 is no longer among the loaded rows, so its position is -1. The look-ups must log that
    // and return an empty text or false instead of reading a row.
    EXPECT_EQ (methods->getText (2), "");
    EXPECT_TRUE (log.contains ("<NacinPlacila::getText> FATAL ERROR: index -1"));
    EXPECT_FALSE (methods->getFurs (2));
    EXPECT_TRUE (log.contains ("<NacinPlacila::getFurs> FATAL ERROR: index -1"));

    std::unique_ptr<NacinDostave> delivery (NacinDostave::loadAndCreate (value, "Nacin dostave"));
    // An id that was never offered takes the same path as a deactivated one.
    EXPECT_EQ (delivery->getText (9), "");
    EXPECT_TRUE (log.contains ("<NacinDostave::getText> FATAL ERROR: index -1"));
}

TEST_F (DocumentChoosers, AnEmptyStatusTableOffersOnlyNotSelected)
{
    ASSERT_TRUE (exec ("DELETE FROM racunstatus"));
    std::unique_ptr<RacunStatus> status (RacunStatus::loadAndCreate (value, "Stanje racuna"));
    // "Ni izbrano" comes from the chooser and not from the table, so it stays, and id 0 can still
    // be looked up.
    EXPECT_EQ (status->getChoices(), juce::StringArray ({ "Ni izbrano" }));
    EXPECT_EQ (status->getText (0), "Ni izbrano");

    vtest::LogCapture log;
    EXPECT_EQ (status->getText (10), "");
    EXPECT_TRUE (log.contains ("<RacunStatus::getText> FATAL ERROR: index -1"));
}

TEST_F (DocumentChoosers, BlanksAroundALabelGiveTheSameKey)
{
    // Blanks behind, on both sides, and in a status name. They must go before the prefix is added:
    // a key such as "NP_TRR   " would match no translation, and the list would show the key
    // itself.
    ASSERT_TRUE (exec ("UPDATE nacinplacila SET oznaka='TRR   ' WHERE id=5"));
    ASSERT_TRUE (exec ("UPDATE nacindostave SET oznaka='  Kurir  ' WHERE id=2"));
    ASSERT_TRUE (exec ("UPDATE racunstatus SET ime='izdan  ' WHERE id=30"));

    std::unique_ptr<NacinPlacila> methods (NacinPlacila::loadAndCreate (value, "Nacin placila"));
    EXPECT_EQ (methods->getText (5), "NP_TRR");
    EXPECT_TRUE (methods->getChoices().contains (juce::String::fromUTF8 ("Transakcijski račun")));
    std::unique_ptr<NacinDostave> delivery (NacinDostave::loadAndCreate (value, "Nacin dostave"));
    EXPECT_EQ (delivery->getText (2), "ND_Kurir");
    EXPECT_EQ (delivery->getChoices()[1], juce::String::fromUTF8 ("Kurirska služba"));
    std::unique_ptr<RacunStatus> status (RacunStatus::loadAndCreate (value, "Stanje racuna"));
    EXPECT_EQ (status->getText (30), "izdan");
}

// The chooser writes the chosen row's id, not its position.
TEST_F (DocumentChoosers, PickingARowWritesItsId)
{
    // Makes position and id differ: the first row offered is now id 2, so writing the position, or
    // the position plus one, would give 0 or 1 and be noticed.
    ASSERT_TRUE (exec ("UPDATE nacinplacila SET active=0 WHERE id=1"));
    std::unique_ptr<NacinPlacila> methods (NacinPlacila::loadAndCreate (value, "Nacin placila"));
    auto* combo = wtest::findChild<juce::ComboBox> (*methods);
    ASSERT_NE (combo, nullptr);
    // The synchronous notification writes the value before the call returns, so it can be read on
    // the next line.
    combo->setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ ((int) value.getValue(), 2);
}
