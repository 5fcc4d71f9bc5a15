// The bulk-wine editor's wine form: the row it fills, what it refuses, the stored wine it finds
// without writing one, the vintage it shares with the opening-stock form, and the row it made
// freed with it when nobody takes it (the sanitizer build catches a leak or a double free).
#include "cellar/CellarFixture.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "operations/gui/VnosZalog.h"
#include "operations/gui/VnosZalogXml.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

namespace
{
// Checks a form that turns typed values into the attributes of an XML row. A test sets variety,
// vintage, litres and perhaps a parcel, calls prepareXml() and then reads the row, through
// takeXml() or directly when it passed its own row in. Ownership depends on where the row came
// from: one the form made belongs to whoever takes it, or to the form if nobody does, while one
// passed in stays with the opener. The vintage also travels through the settings from one form to
// the next.
class VnosZalogXmlTest : public celltest::CellarFixture
{
protected:
    void SetUp() override
    {
        CellarFixture::SetUp();
        // Two wines of variety 3 that differ in vintage and parcel: 20 is 2019 from parcel 30, 21
        // is 2018 from parcel 1. The forms find them by variety, vintage and parcel, and 2017
        // matches neither.
        ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,drzava) VALUES (40,'Kmetija Novak',185);"
                           "INSERT INTO parcela(id,ime,vinogradnik,gerkpid,drzava,active) VALUES (30,'Na bregu',40,'',185,1);"
                           "INSERT INTO vino(id,letnik,sorta,parcela) VALUES (20,2019,3,30),(21,2018,3,1)"));
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        CellarFixture::TearDown();
    }

    // An id of 0 stands for no variety, even when a name is given.
    static SortaRecord variety (int id, const juce::String& name)
    {
        SortaRecord s;
        s.id = id;
        s.sorta = name;
        return s;
    }

    // Must match the parcel and grower SetUp inserts, since the expected attributes use the same
    // names.
    ParcelaRecord parcel30()
    {
        ParcelaRecord p;
        p.id = 30;
        p.ime = "Na bregu";
        p.vinogradnik.id = 40;
        p.vinogradnik.ime = "Kmetija Novak";
        return p;
    }
};
} // namespace

TEST_F (VnosZalogXmlTest, FillsTheRowWithTheStoredWineOrNoneAndWritesNothing)
{
    struct Case
    {
        const char* what;
        int letnik;
        bool withParcel;
        const char* typed;
        int vinoid;
        const char* parcela;
        const char* vime;
        int parcelaid;
        double volumen;
    };
    const Case cases[] = {
        { "the parcel's wine", 2019, true, "142.87", 20, "Na bregu", "Kmetija Novak", 30, 142.87 },
        { "no parcel picked: parcel 1", 2018, false, "100", 21, "", "", 1, 100.0 },
        { "an identity without a wine", 2017, true, "5.5", 0, "Na bregu", "Kmetija Novak", 30, 5.5 },
    };
    // Compared again after the loop: looking up 2017, which has no wine, must not add one.
    const auto winesBefore = rows ("SELECT * FROM vino ORDER BY id");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VnosZalogXml form;
        form.setSortaIDN (variety (3, "Sauvignon"), 1);
        form.letnik = c.letnik;
        form.kolicina = c.typed;
        if (c.withParcel)
            form.getParcelRow()->setIDN (parcel30());
        ASSERT_TRUE (form.prepareXml()) << form.errorMessage;
        // The form made this row, so takeXml() hands it over and the unique_ptr has to free it.
        std::unique_ptr<juce::XmlElement> row (form.takeXml());
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->getTagName(), "ITEM");
        EXPECT_EQ (row->getStringAttribute ("sorta"), "Sauvignon");
        EXPECT_EQ (row->getIntAttribute ("sortaid"), 3);
        EXPECT_EQ (row->getIntAttribute ("letnik"), c.letnik);
        EXPECT_DOUBLE_EQ (row->getDoubleAttribute ("volumen"), c.volumen);
        EXPECT_DOUBLE_EQ (row->getDoubleAttribute ("volumen_orig"), c.volumen);
        EXPECT_EQ (row->getStringAttribute ("parcela"), c.parcela);
        EXPECT_EQ (row->getStringAttribute ("vime"), c.vime);
        EXPECT_EQ (row->getIntAttribute ("parcelaid"), c.parcelaid);
        // The default of -1 tells a missing attribute apart from a written 0, which the third case
        // expects for a wine that does not exist.
        EXPECT_EQ (row->getIntAttribute ("vinoid", -1), c.vinoid);
    }
    EXPECT_EQ (rows ("SELECT * FROM vino ORDER BY id"), winesBefore) << "the form writes no wine";
}

TEST_F (VnosZalogXmlTest, RefusesWithoutVarietyOrLitresAndLeavesTheRowAsItWas)
{
    struct Case
    {
        const char* what;
        int sortaId;
        const char* typed;
        const char* key;
    };
    // Each case breaks one thing: the first has valid litres, the others a valid variety, so the
    // expected message cannot come from the wrong check.
    const Case cases[] = {
        { "no variety", 0, "10", "Sorta ni izbrana" },
        { "0 litres", 3, "0", "Volumen pretoka ni dolocen" },
        { "negative litres", 3, "-5", "Volumen pretoka ni dolocen" },
        { "not a number", 3, "abc", "Volumen pretoka ni dolocen" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::XmlElement row ("ITEM");
        row.setAttribute ("sorta", "Sauvignon");
        row.setAttribute ("sortaid", 3);
        row.setAttribute ("letnik", 2019);
        row.setAttribute ("volumen", 40.0);
        const auto before = row.toString();
        // The form works on the test's own row, which is declared first and so outlives the form.
        VnosZalogXml form (&row);
        form.setSortaIDN (variety (c.sortaId, "Sauvignon"), 1);
        form.kolicina = c.typed;
        EXPECT_FALSE (form.prepareXml());
        EXPECT_EQ (form.errorMessage, TRANS (c.key));
        EXPECT_EQ (row.toString(), before);
    }
}

TEST_F (VnosZalogXmlTest, AnIncompleteRowOpensEmptyAndNeedsAVariety)
{
    // Must be stored before the form is built, which falls back to it when the row has no vintage.
    settings().setValue ("vnoszalog:letnik", 2015);
    juce::XmlElement row ("ITEM");
    row.setAttribute ("volumen_orig_old", "83.99");
    row.setAttribute ("dodano", "36.01");
    VnosZalogXml form (&row);
    wtest::pump();
    EXPECT_EQ (form.getSorta (1).id, 0);
    EXPECT_EQ (form.letnik.toString(), "2015") << "a missing vintage falls back to the stored one";
    // The row has no volumen, and volumen_orig_old does not take its place: the form shows 0 l,
    // not 83.99.
    EXPECT_EQ (vindoro::Litres::fromStoredDouble (form.kolicina.getValue()), vindoro::Litres());
    form.kolicina = "12";
    EXPECT_FALSE (form.prepareXml());
    EXPECT_EQ (form.errorMessage, TRANS ("Sorta ni izbrana"));

    form.setSortaIDN (variety (4, "Modra frankinja"), 1);
    ASSERT_TRUE (form.prepareXml());
    // Compared as a plain pointer and not put in a unique_ptr as a new row would be: this one
    // lives on the stack.
    EXPECT_EQ (form.takeXml(), &row) << "an edited row stays the opener's";
    EXPECT_EQ (row.getIntAttribute ("letnik"), 2015);
    EXPECT_EQ (row.getStringAttribute ("volumen_orig_old"), "83.99") << "the editor's own attributes stay";
    EXPECT_EQ (row.getStringAttribute ("dodano"), "36.01");
}

TEST_F (VnosZalogXmlTest, AnEditedRowShowsItsWineAndParcel)
{
    juce::XmlElement row ("ITEM");
    row.setAttribute ("sorta", "Sauvignon");
    row.setAttribute ("sortaid", 3);
    row.setAttribute ("letnik", 2019);
    row.setAttribute ("volumen", 142.87);
    row.setAttribute ("parcelaid", 30);
    row.setAttribute ("parcela", "Na bregu");
    row.setAttribute ("vime", "Kmetija Novak");
    VnosZalogXml form (&row);
    EXPECT_EQ (form.getSorta (1).id, 3);
    EXPECT_EQ (form.letnik.toString(), "2019");
    EXPECT_DOUBLE_EQ (form.kolicina.getValue(), 142.87);
    EXPECT_EQ (form.getParcelRow()->getParcela().id, 30);
    form.kolicina = "120";
    ASSERT_TRUE (form.prepareXml());
    // The row came without vinoid; 20 is found from variety 3, vintage 2019 and parcel 30.
    EXPECT_EQ (row.getIntAttribute ("vinoid"), 20);
    EXPECT_EQ (row.getIntAttribute ("parcelaid"), 30);
    EXPECT_DOUBLE_EQ (row.getDoubleAttribute ("volumen"), 120.0);
}

TEST_F (VnosZalogXmlTest, TheVintageIsSharedWithTheOpeningStockForm)
{
    settings().setValue ("vnoszalog:letnik", 2012);
    {
        // The inner block destroys this form before the settings are read and the second form is
        // built.
        VnosZalogXml form;
        EXPECT_EQ (form.letnik.toString(), "2012");
        form.letnik = "abc";
        // Listeners of a juce::Value are told asynchronously, so the check on the vintage has not
        // run until the messages are pumped.
        wtest::pump();
        EXPECT_EQ (form.letnik.toString(), "2012") << "the vintage check puts the stored vintage back";
        form.letnik = "2021";
        form.setSortaIDN (variety (3, "Sauvignon"), 1);
        form.kolicina = "10";
        ASSERT_TRUE (form.prepareXml());
        // Nobody takes the row: the form frees the row it made.
    }
    EXPECT_EQ (settings().getIntValue ("vnoszalog:letnik"), 2021);
    VnosZalog stockForm;
    EXPECT_EQ (stockForm.letnik.toString(), "2021");
}

TEST_F (VnosZalogXmlTest, AFailedNewRowStaysTheFormsAndGoesWithIt)
{
    VnosZalogXml form;
    form.kolicina = "10";
    EXPECT_FALSE (form.prepareXml());
    EXPECT_FALSE (form.prepareXml()) << "a second try reuses the form's own row";
}

TEST_F (VnosZalogXmlTest, SaveWithEitherCodeAnswersTheOpenerAndTheSliderFollowsTheVessel)
{
    auto vessel = read (7);   // 1000 l holding 150.5 l
    for (int code : { ButtonCode::ok, ButtonCode::edit })
    {
        SCOPED_TRACE (code);
        // The editor's part: it takes the row while the form answers.
        struct Opener : public juce::Component, public VindorWindowSetup
        {
            // Runs while the form still exists: it records the exit value and takes the row, which
            // would otherwise go with the form.
            void changeListenerCallback (juce::ChangeBroadcaster* source) override
            {
                if (auto* w = dynamic_cast<KWindow*> (source))
                {
                    answers.add (w->getExitValue());
                    if (auto* f = dynamic_cast<VnosZalogXml*> (w->getAction()))
                        taken.reset (f->takeXml());
                }
            }
            juce::Array<int> answers;
            std::unique_ptr<juce::XmlElement> taken;
        } opener;
        // The window gets its buttons from the opener, so they have to be added before
        // launchNormal() receives it.
        opener.addButton (TRANS ("Cancel"), ButtonCode::cancel);
        opener.addButton (TRANS ("Save"), code);
        auto* form = new VnosZalogXml();
        form->setPosodaIDN (vessel);
        // The free room of the vessel is 1000 - 150.5 = 849.5 l; the setMaxVolume() that follows
        // replaces that limit.
        EXPECT_DOUBLE_EQ (form->getVolumeRow()->getSlider().getMaximum(), 849.5);
        form->setMaxVolume (vindoro::Litres::fromUnits (300));
        EXPECT_DOUBLE_EQ (form->getVolumeRow()->getSlider().getMaximum(), 300.0);
        auto* window = VindorWindow::launchNormal (TRANS ("VnosZalog"), form, &opener, &opener);
        opener.currentChild = window;
        wtest::pump();
        form->setSortaIDN (variety (3, "Sauvignon"), 1);
        form->kolicina = "25";
        wtest::windowButton (*window, TRANS ("Save"))->triggerClick();
        wtest::pump();
        ASSERT_EQ (opener.answers.size(), 1);
        EXPECT_EQ (opener.answers[0], code);
        ASSERT_NE (opener.taken, nullptr);
        EXPECT_DOUBLE_EQ (opener.taken->getDoubleAttribute ("volumen"), 25.0);
        // The opener is local to this pass and the window refers to it, so the window must go
        // before the pass ends.
        wtest::closeOpenWindows();
    }
}
