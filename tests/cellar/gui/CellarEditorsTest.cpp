// The cellar and vessel dialogs saving on a real database: what each refuses and with which
// text, what a stored vessel books, and that a failed booking leaves nothing behind.
#include "cellar/gui/CellarTestParts.h"
#include "cellar/gui/KletAdd.h"
#include "cellar/gui/KletAddPosoda.h"
#include "cellar/gui/KletEdit.h"
#include "cellar/gui/KletEditPosoda.h"
#include "core/Globals.h"
#include "support/ScriptedAnswerer.h"

using celltest::CellarWindowFixture;

namespace
{
// Supplies dialogs preloaded with valid input. Each case then changes a detail and saves, so the
// outcome can be traced to that detail.
class CellarEditors : public CellarWindowFixture
{
protected:
    SortaRecord sauvignon() const
    {
        // Only the id and name are filled in; the dialogs receive this record through slot 1.
        SortaRecord s;
        s.id = 3;
        s.sorta = "Sauvignon";
        return s;
    }

    /** A new-vessel dialog for cellar 1 with a valid vessel typed in. */
    std::unique_ptr<KletAddPosoda> addDialog (const juce::String& label = "N1")
    {
        // Every value here has to pass the checks in save(), or a refusal case would stop on a
        // different error from the one it names.
        auto dialog = std::make_unique<KletAddPosoda>();
        dialog->setKlet (1, "Klet");
        dialog->getRows().oznaka = label;
        dialog->getRows().volumen = "500";
        dialog->getRows().cena = "2.40";
        dialog->getRows().ddv = 7;
        dialog->getRows().tip = 3;
        return dialog;
    }

    std::unique_ptr<KletEditPosoda> editDialog (int id)
    {
        // The vessel is read at this moment, so the dialog starts from the stored state and
        // anything written afterwards is a change behind its back.
        auto dialog = std::make_unique<KletEditPosoda>();
        dialog->setPosoda (read (id));
        return dialog;
    }
};
} // namespace

TEST_F (CellarEditors, CellarNamesAreTrimmedAndUnique)
{
    // Besides holding a taken name, this row fixes the highest id before the cases run, so id>3
    // further down finds just the cellars the dialogs added.
    ASSERT_TRUE (exec ("INSERT INTO klet(id,ime,active) VALUES (3,'Stara',0)"));
    struct Case
    {
        const char* typed;
        const char* error;   // "" when stored
    };
    // Trimming comes before the lookup, which is why "  Klet " collides with Klet. The quotes in
    // the last name would break an SQL statement that did not escape them.
    const Case adds[] = {
        { "   ", "Vnesite ime kleti!" },
        { "  Klet ", "Klet z imenom Klet že obstaja!" },
        { "Stara", "Klet z imenom Stara že obstaja!" },   // a removed cellar keeps its name
        { "  Vinska 'klet' ", "" },
    };
    for (const auto& c : adds)
    {
        SCOPED_TRACE (c.typed);
        KletAdd dialog;
        dialog.getImeValue() = c.typed;
        const auto before = cellarDump();
        // An empty expected text stands for success, so the result of save() and the message are
        // checked against the same table column.
        EXPECT_EQ (dialog.save(), juce::String (c.error).isEmpty());
        EXPECT_EQ (dialog.errorMessage, juce::String::fromUTF8 (c.error));
        if (juce::String (c.error).isNotEmpty())
            EXPECT_EQ (cellarDump(), before);
    }
    // A single row proves that the three refused names added nothing and that the accepted one
    // lost its outer blanks but kept its quotes.
    EXPECT_EQ (rows ("SELECT ime,active FROM klet WHERE id>3"), juce::StringArray ({ "Vinska 'klet'|1" }));

    // These run in order on cellar 1 and build on each other. Saving the unchanged name must pass,
    // so the uniqueness check has to leave out the cellar being renamed.
    const Case renames[] = {
        { "", "Vnesite ime kleti!" },
        { "Druga", "Klet z imenom Druga že obstaja!" },
        { "Klet", "" },   // its own name
        { " Zgornja  ", "" },
    };
    for (const auto& c : renames)
    {
        SCOPED_TRACE (c.typed);
        KletEdit dialog;
        dialog.setKlet (1);
        // The dialog has to load the current name itself, as setKlet() is given nothing but the
        // id.
        EXPECT_EQ (dialog.getImeValue().toString(), value ("SELECT ime FROM klet WHERE id=1"));
        dialog.getImeValue() = c.typed;
        EXPECT_EQ (dialog.save(), juce::String (c.error).isEmpty());
        EXPECT_EQ (dialog.errorMessage, juce::String::fromUTF8 (c.error));
    }
    EXPECT_EQ (value ("SELECT ime FROM klet WHERE id=1"), "Zgornja");
}

TEST_F (CellarEditors, AFailedCellarStatementIsShownAndTheDialogStaysOpen)
{
    // Faults are limited to the klet table. Arming with 1 makes the first save fail, and 0 lets
    // the second through, so failure and retry happen in the same open window.
    vtest::FaultInjection fault (file(), { "klet" });
    for (bool adding : { true, false })
    {
        SCOPED_TRACE (adding ? "add" : "rename");
        fault.failWrite (1);
        wtest::OpenerContent opener;
        opener.addButton ("Cancel", ButtonCode::cancel);
        opener.addButton ("Save", ButtonCode::ok);
        // Both dialogs are handled through their common base, so adding and renaming go through
        // the same window, button and error steps.
        KletInput* dialog = nullptr;
        if (adding)
        {
            auto* add = new KletAdd();
            add->getImeValue() = "Nova";
            dialog = add;
        }
        else
        {
            auto* edit = new KletEdit();
            edit->setKlet (1);
            edit->getImeValue() = "Nova";
            dialog = edit;
        }
        auto* window = VindorWindow::launchNormal ("dialog", dialog, &opener, &opener);
        vtest::ScriptedAnswerer answers;
        // The answer has to be queued before the click, because the question comes up while the
        // click is being processed.
        answers.then (1);   // go back and fix it
        wtest::windowButton (*window, "Save")->triggerClick();
        // triggerClick() is asynchronous: the save and its error question run while messages are
        // pumped, so checking before this would see nothing.
        wtest::pump();
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_TRUE (answers.asked[0].message.startsWith ("Error occured: ")) << answers.asked[0].message;
        EXPECT_TRUE (answers.asked[0].message.contains (vtest::FaultInjection::kMessage)) << answers.asked[0].message;
        EXPECT_EQ (wtest::openWindowCount(), 1);
        // The opener hears nothing until a save succeeds; an answer at this point would mean that
        // the dialog had reported a result it does not have.
        EXPECT_EQ (opener.answers, 0);
        EXPECT_EQ (count ("SELECT COUNT(*) FROM klet WHERE ime='Nova'"), 0);

        // Nothing is typed again, so the retry also shows that the dialog kept the entered name
        // after the failure.
        fault.failWrite (0);
        wtest::windowButton (*window, "Save")->triggerClick();
        wtest::pump();
        EXPECT_EQ (opener.answers, 1);
        EXPECT_EQ (wtest::openWindowCount(), 0);
        EXPECT_EQ (count ("SELECT COUNT(*) FROM klet WHERE ime='Nova'"), 1);
        // Without this the rename round would find Nova already taken and be refused for that, not
        // for the injected fault.
        ASSERT_TRUE (exec ("DELETE FROM klet WHERE ime='Nova'"));
    }
}

TEST_F (CellarEditors, ANewVesselIsRefusedForEachFaultWithItsText)
{
    struct Case
    {
        const char* name;
        std::function<void (KletAddPosoda&)> change;
        const char* error;
    };
    // The limits are probed closely: -0.01 is the smallest negative price, while a price of 0 is
    // accepted elsewhere in these tests. A capacity of 0.009 is above zero as typed but amounts to
    // nothing in whole hundredths of a litre. The two declaration cases open the section and leave
    // out one half each, first the variety, then the vintage.
    const Case cases[] = {
        { "empty label", [] (KletAddPosoda& d) { d.getRows().oznaka = "  "; }, "Vnesite ime posode!" },
        { "declaration without variety", [] (KletAddPosoda& d) { d.getPanel().setSectionOpen (0, true); d.getRows().letnik = "2020"; },
          "Tipizacija problem sorta" },
        { "declaration without vintage", [this] (KletAddPosoda& d) { d.getPanel().setSectionOpen (0, true); d.setSortaIDN (sauvignon(), 1); },
          "Tipizacija problem ni letnika" },
        { "negative price", [] (KletAddPosoda& d) { d.getRows().cena = "-0.01"; }, "Cena artikla ni podana!" },
        { "label of an active vessel", [] (KletAddPosoda& d) { d.getRows().oznaka = "A"; }, "Posoda z oznako A v kleti Klet ze obstaja!" },
        { "no capacity", [] (KletAddPosoda& d) { d.getRows().volumen = "0.009"; }, "Posoda mora imeti prostornino vecjo od 0!" },
    };
    // One dump taken ahead of the loop is enough, since no case may write anything; a stray row
    // from any of them shows up in the comparison after it.
    const auto before = cellarDump();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dialog = addDialog();
        c.change (*dialog);
        EXPECT_FALSE (dialog->save());
        EXPECT_EQ (dialog->errorMessage, juce::String::fromUTF8 (c.error));
        // An id of -1 marks a vessel that is not stored yet, and a refused save must not hand out
        // another.
        EXPECT_EQ (dialog->getPosoda().id, -1);
    }
    EXPECT_EQ (cellarDump(), before);

    // A removed vessel's label is free again.
    ASSERT_TRUE (exec ("UPDATE posoda SET active=0 WHERE id=5"));
    // Vessel 5 held label A in cellar 1. Unlike cellar names, which stay taken after removal, the
    // label can be given to a new vessel once its owner is inactive.
    auto dialog = addDialog ("A");
    EXPECT_TRUE (dialog->save()) << dialog->errorMessage;
}

TEST_F (CellarEditors, ANewVesselIsStoredAndBookedWithOrWithoutItsDeclaration)
{
    struct Case
    {
        const char* label;
        const char* price;
        const char* capacity;
        bool declared;
        const char* stored;       // oznaka|volumen|cena|ddv|tip|klet|pozx|pozy|pozz|active
    };
    // Excess decimals are cut, not rounded: 1.009 is stored as 1.0 and 1234.567 as 1234.56. The
    // label is trimmed with its quotes kept, and a new vessel starts at position 0, 0 with
    // stacking order 0.
    const Case cases[] = {
        { " Sod 'X' ", "1.009", "0.5", false, "Sod 'X'|0.5|1.0|7|3|1|0.0|0.0|0|1" },
        { "N2", "0", "1234.567", true, "N2|1234.56|0.0|7|3|1|0.0|0.0|0|1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto dialog = addDialog (c.label);
        dialog->getRows().cena = c.price;
        dialog->getRows().volumen = c.capacity;
        dialog->getRows().opombe = "nova posoda";
        if (c.declared)
        {
            dialog->getPanel().setSectionOpen (0, true);
            dialog->setSortaIDN (sauvignon(), 1);
            dialog->getRows().letnik = "2020";
            dialog->getRows().kvaliteta = 3;
        }
        // Taken before saving, so the rows this save adds can be told apart from the fixture's and
        // from those of the previous case.
        const int entriesBefore = entries();
        const int lastDeclaration = count ("SELECT MAX(id) FROM tipizacija");

        ASSERT_TRUE (dialog->save()) << dialog->errorMessage;

        const auto stored = dialog->getPosoda();
        // The fixture's vessels end at id 8, so a higher id means that save() passed the key of
        // the new row back into the dialog's record.
        ASSERT_GT (stored.id, 8);
        const auto id = juce::String (stored.id);
        EXPECT_EQ (stored.klet.id, 1);
        EXPECT_EQ (rows ("SELECT oznaka,volumen,cena,ddv,tip,klet,pozx,pozy,pozz,active FROM posoda WHERE id=" + id),
                   juce::StringArray ({ c.stored }));
        ASSERT_EQ (entries(), entriesBefore + 1);
        // The newest journal entry is the one just booked. Its id is cut off the front because the
        // transfer and declaration rows must both refer to it.
        const auto entry = rows ("SELECT id,opravilo,opomba FROM glavna ORDER BY id DESC LIMIT 1")[0];
        const auto entryId = entry.upToFirstOccurrenceOf ("|", false, false);
        // Type 18 is the entry for a vessel change, and the dialog's remark travels into it.
        EXPECT_EQ (entry.fromFirstOccurrenceOf ("|", false, false), "18|nova posoda");
        EXPECT_EQ (rows ("SELECT glavna,posoda,klet,smer FROM prenosposode WHERE posoda=" + id),
                   juce::StringArray ({ entryId + "|" + id + "|1|1" }));   // into its cellar
        if (c.declared)
        {
            // The links run both ways: the declaration row names the journal entry and the vessel,
            // and the vessel's own column points back to the declaration. The vessel must
            // therefore be updated after the declaration has its id.
            EXPECT_EQ (rows ("SELECT glavna,sorta,letnik,posoda,kvaliteta FROM tipizacija WHERE id>" + juce::String (lastDeclaration)),
                       juce::StringArray ({ entryId + "|3|2020|" + id + "|3" }));
            EXPECT_EQ (value ("SELECT tipizacija FROM posoda WHERE id=" + id), value ("SELECT MAX(id) FROM tipizacija"));
            EXPECT_EQ (stored.tipizacija.id, value ("SELECT MAX(id) FROM tipizacija").getIntValue());
        }
        else
        {
            // A vessel saved without a declaration shares row 1 and adds no row of its own.
            EXPECT_EQ (count ("SELECT MAX(id) FROM tipizacija"), lastDeclaration);
            EXPECT_EQ (value ("SELECT tipizacija FROM posoda WHERE id=" + id), "1");
        }
    }
    // The price and VAT of the last save are the next dialog's start.
    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("Pretok:cenavina"), 0.0);
    EXPECT_EQ (settings().getIntValue ("OdprtoAddArtikel:ddvizdelka"), 7);
}

TEST_F (CellarEditors, AVesselAndItsBookingStandOrFallTogether)
{
    // The fault hits the journal table, not the vessel table. A vessel written outside the
    // booking's transaction would therefore survive the failure and show up in the dump.
    vtest::FaultInjection fault (file(), { "glavna" });
    const auto before = cellarDump();

    auto adding = addDialog ("N9");
    fault.failWrite (1);
    EXPECT_FALSE (adding->save());
    EXPECT_EQ (adding->errorMessage, "Prenosposode problem shranjevanje v glavno");
    EXPECT_EQ (cellarDump(), before);
    fault.failWrite (0);
    // The same dialog saved again stores the vessel: no row of the failed try is in its way.
    EXPECT_TRUE (adding->save()) << adding->errorMessage;
    EXPECT_EQ (count ("SELECT COUNT(*) FROM posoda WHERE oznaka='N9'"), 1);

    // A fresh dump is needed because N9 is now part of the stored state.
    const auto beforeEdit = cellarDump();
    auto editing = editDialog (5);
    editing->getRows().oznaka = "A2";
    editing->getRows().volumen = "900";
    fault.failWrite (1);
    EXPECT_FALSE (editing->save());
    // Neither the new label nor the new capacity may remain when the journal entry cannot be
    // written.
    EXPECT_EQ (cellarDump(), beforeEdit);
    fault.failWrite (0);
    EXPECT_TRUE (editing->save()) << editing->errorMessage;
    EXPECT_EQ (rows ("SELECT oznaka,volumen FROM posoda WHERE id=5"), juce::StringArray ({ "A2|900.0" }));
}

TEST_F (CellarEditors, AChangedVesselIsRefusedForEachFaultWithItsText)
{
    // Cellar 2 gets a removed vessel labelled A and an active one labelled E, so that moves can
    // collide with either kind.
    ASSERT_TRUE (exec ("INSERT INTO posoda(id,klet,volumen,oznaka,active) VALUES (9,2,100,'A',0),(10,2,100,'E',1)"));
    struct Case
    {
        const char* name;
        int vessel;
        std::function<void (KletEditPosoda&)> change;
        const char* error;
    };
    // Capacity 0.5 is refused here, although a new vessel may have it. For vessel 6 the limit is
    // its stock: 299.99 is one hundredth short of 300.00. "B " is trimmed before it is compared
    // with vessel 6's label. A move checks the target cellar and counts removed vessels too, so A
    // is refused there although a new vessel could reuse such a label.
    const Case cases[] = {
        { "half a litre", 5, [] (KletEditPosoda& d) { d.getRows().volumen = "0.5"; }, "Posoda mora imeti prostornino večjo od 0!" },
        { "empty capacity", 5, [] (KletEditPosoda& d) { d.getRows().volumen = ""; }, "Posoda mora imeti prostornino večjo od 0!" },
        { "below the stock", 6, [] (KletEditPosoda& d) { d.getRows().volumen = "299.99"; },
          "Posoda mora imeti prostornino vecjo od zaloge vina v posodi, ki znasa 300.00 litrov!" },
        { "label of another vessel of the cellar", 5, [] (KletEditPosoda& d) { d.getRows().oznaka = "B "; },
          "Posoda z oznako B v kleti Klet ze obstaja!" },
        { "move onto a removed vessel's label", 5, [] (KletEditPosoda& d) { d.getKletValue() = 2; },
          "Posoda z oznako A v izbrani kleti že obstaja! Posode s to oznako ne morete prestaviti v izbrano klet." },
        { "label of a vessel in the target cellar", 6, [] (KletEditPosoda& d) { d.getKletValue() = 2; d.getRows().oznaka = "E"; },
          "Posoda z oznako E v izbrani kleti že obstaja! Posode s to oznako ne morete prestaviti v izbrano klet." },
        { "negative price", 5, [] (KletEditPosoda& d) { d.getRows().cena = "-0.01"; }, "Cena artikla ni podana!" },
        { "declaration without vintage", 5,
          [this] (KletEditPosoda& d) { d.getPanel().setSectionOpen (0, true); d.setSortaIDN (sauvignon(), 1); d.getRows().letnik = ""; },
          "Tipizacija problem ni letnika" },
    };
    const auto before = cellarDump();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The dialog is reopened for each case, so a rejected value cannot carry over into the
        // next.
        auto dialog = editDialog (c.vessel);
        c.change (*dialog);
        EXPECT_FALSE (dialog->save());
        EXPECT_EQ (dialog->errorMessage, juce::String::fromUTF8 (c.error));
    }
    EXPECT_EQ (cellarDump(), before);
}

TEST_F (CellarEditors, AChangedVesselBooksWhatChanged)
{
    struct Case
    {
        const char* name;
        int vessel;
        std::function<void (KletEditPosoda&)> change;
        int journalType;               // 0: nothing booked
        const char* vesselChange;      // "klet|smer|oznaka|volumen" or ""
        bool newDeclaration;
    };
    // A vessel change is booked as type 18 with the vessel's state after the save; direction is 0
    // when it stays in its cellar and 1 when it moves. A change to the declaration alone is booked
    // as type 34 without a vessel row. Capacity 300 equals the stock of vessel 6 and is allowed.
    // Cases build on each other: the last one finds vessel 5 already in cellar 2.
    const Case cases[] = {
        { "unchanged, declaration on show", 6, [] (KletEditPosoda&) {}, 0, "", false },
        { "capacity equal to the stock", 6, [] (KletEditPosoda& d) { d.getRows().volumen = "300"; }, 18, "1|0|B|300.0", false },
        { "moved to another cellar", 5, [] (KletEditPosoda& d) { d.getKletValue() = 2; }, 18, "2|1|A|1000.0", false },
        { "declaration only", 5,
          [this] (KletEditPosoda& d) { d.getPanel().setSectionOpen (0, true); d.setSortaIDN (sauvignon(), 1); d.getRows().letnik = "2021"; },
          34, "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dialog = editDialog (c.vessel);
        c.change (*dialog);
        const int entriesBefore = entries();
        const int lastDeclaration = count ("SELECT MAX(id) FROM tipizacija");
        ASSERT_TRUE (dialog->save()) << dialog->errorMessage;
        if (c.journalType == 0)
        {
            // Saving without changes still succeeds but leaves the journal alone. The loop moves
            // on because the newest entry would belong to earlier work.
            EXPECT_EQ (entries(), entriesBefore);
            continue;
        }
        ASSERT_EQ (entries(), entriesBefore + 1);
        const auto entry = juce::StringArray::fromTokens (rows ("SELECT id,opravilo FROM glavna ORDER BY id DESC LIMIT 1")[0], "|", "");
        EXPECT_EQ (entry[1].getIntValue(), c.journalType);
        // With no matching rows the joined text is empty, so "" in the table demands that no
        // vessel row was booked.
        EXPECT_EQ (rows ("SELECT klet,smer,oznaka,volumen FROM prenosposode WHERE glavna=" + entry[0]).joinIntoString (";"), c.vesselChange);
        // Checked in both directions: a moved or resized vessel must not get a new declaration row
        // either.
        EXPECT_EQ (count ("SELECT MAX(id) FROM tipizacija") > lastDeclaration, c.newDeclaration);
    }
    // A vessel that never had a VAT rate is not given a made-up reference by its saves.
    EXPECT_EQ (value ("SELECT IFNULL(ddv,'none') FROM posoda WHERE id=5"), "none");
}

// Wine went into the vessel and its price was set in another window while the dialog was open:
// Save is refused with the reason, the dialog shows the vessel as it is now, and the next Save
// goes through against that.
TEST_F (CellarEditors, AVesselChangedWhileItsDialogWasOpenIsRefusedAndShownAnew)
{
    // At this point vessel 5 has no stock and a capacity of 1000, which is the state the dialog
    // goes by until its first save.
    auto dialog = editDialog (5);
    dialog->getRows().volumen = "200";
    // Writing straight to the tables bypasses the dialog, just as another window would: the stock
    // rises from 0 to 250 and the price becomes 4.5.
    ASSERT_TRUE (exec ("INSERT INTO zaloga(vino,posoda,volumen) VALUES (8,5,250); UPDATE posoda SET cena=4.5 WHERE id=5"));
    // Dumped after the outside change, because the refused save has to preserve that change as
    // well.
    const auto before = cellarDump();
    EXPECT_FALSE (dialog->save());
    EXPECT_EQ (dialog->errorMessage, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");
    EXPECT_EQ (cellarDump(), before);
    EXPECT_EQ (dialog->getPosoda().zaloga, vindoro::Litres::fromUnits (250));
    // The typed 200 is gone: the rows were reloaded from the stored vessel, so the user has to
    // enter the capacity again.
    EXPECT_DOUBLE_EQ ((double) dialog->getRows().volumen.getValue(), 1000.0);
    EXPECT_DOUBLE_EQ ((double) dialog->getRows().cena.getValue(), 4.5);

    // Now the capacity is checked against the wine really in it.
    dialog->getRows().volumen = "200";
    // The message now concerns the capacity, 200 against 250 litres, and no longer the outside
    // change. The reloaded vessel has become the state that later saves are compared with.
    EXPECT_FALSE (dialog->save());
    EXPECT_EQ (dialog->errorMessage, "Posoda mora imeti prostornino vecjo od zaloge vina v posodi, ki znasa 250.00 litrov!");
    dialog->getRows().volumen = "300";
    ASSERT_TRUE (dialog->save()) << dialog->errorMessage;
    // The price stays at 4.50, which shows that saving the capacity did not put back the price
    // from when the dialog was first opened.
    EXPECT_EQ (rows ("SELECT volumen,printf('%.2f',cena) FROM posoda WHERE id=5"), juce::StringArray ({ "300.0|4.50" }));
}

TEST_F (CellarEditors, AnEmptyDeclaredVesselKeepsItsDeclarationUnlessTheSectionIsClosed)
{
    // Vessel 5 holds no wine, so the variety and the open section seen below can come from nothing
    // but declaration 21.
    ASSERT_TRUE (exec ("INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda,kvaliteta) VALUES (21,0,4,2018,5,2);"
                       "UPDATE posoda SET tipizacija=21 WHERE id=5"));
    {
        auto dialog = editDialog (5);
        EXPECT_TRUE (dialog->getPanel().isSectionOpen (0));
        // Slot 1 is filled from the declaration on loading, so a save without touching the section
        // still has its variety.
        EXPECT_EQ (dialog->getSorta (1).id, 4);
        dialog->getRows().oznaka = "A1";
        ASSERT_TRUE (dialog->save()) << dialog->errorMessage;
        // Changing the label must leave the vessel pointing at row 21, not at a copy of it.
        EXPECT_EQ (rows ("SELECT oznaka,tipizacija FROM posoda WHERE id=5"), juce::StringArray ({ "A1|21" }));
    }
    {
        auto dialog = editDialog (5);
        // Closing the section withdraws the declaration. The vessel is not sent back to shared row
        // 1: a new row with variety 1, vintage 0 and grade 2 is written for it, and the vessel is
        // pointed there.
        dialog->getPanel().setSectionOpen (0, false);
        const int lastDeclaration = count ("SELECT MAX(id) FROM tipizacija");
        ASSERT_TRUE (dialog->save()) << dialog->errorMessage;
        EXPECT_EQ (rows ("SELECT sorta,letnik,posoda,kvaliteta FROM tipizacija WHERE id>" + juce::String (lastDeclaration)),
                   juce::StringArray ({ "1|0|5|2" }));
        EXPECT_EQ (value ("SELECT tipizacija FROM posoda WHERE id=5"), value ("SELECT MAX(id) FROM tipizacija"));
    }
    // An undeclared vessel opens with the section closed.
    auto dialog = editDialog (8);
    // Vessel 8 contains wine, but its declared variety is id 1, which counts as none. Contents
    // alone do not open the section.
    EXPECT_FALSE (dialog->getPanel().isSectionOpen (0));
}
