/*
 * Builds and runs the window for a received document on top of Racun, which does the loading,
 * listening and saving. Construction goes in a strict order: the item table and the rows first,
 * then the tool bar, then the document is loaded, and only after that are the defaults set, so
 * that they reach the document through the change callback. The rows edit shared values rather
 * than the document itself. Saving copies two of those values into the document before handing
 * over to the base, and closing stores the document's last choices in the user settings.
 */
#include "accounts/gui/PRacun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"
#include "frame/VindorWindow.h"

namespace
{
constexpr int kSupplierMask = 4; // the parties that supply the company
// A received document is never delivered by the company: its delivery method is always this one.
constexpr int kNoDelivery = 5;
// The same number as kNoDelivery but a separate code: this one goes into nacinplacilaValue, the
// other into nacindostaveValue, so neither may stand in for the other.
constexpr int kTransfer = 5;

// The key names the row for the code that enables, disables or reads it; the shown name is its translation.
template <typename Row>
Row* keyed (Row* row, const char* key)
{
    // The untranslated key is used as the ID, so finding a row does not depend on the chosen
    // language.
    row->setComponentID (key);
    return row;
}
} // namespace

PRacun::PRacun (int id, int tip)
    : Racun (tip)
{
    // Must exist before the panel loop below, which takes the pointer as it is at that moment.
    postavke = new PregledBazePostavka (this, editable);

    tipValue = racun.tip;
    buildReceivedFields();
    for (auto* panel : std::initializer_list<juce::Component*> { &glavaPanel, &kupecPanel, &narociloPanel, &vsotaPanel,
                                                                 &opombePanel, &placiloPanel, &opombePlacilaPanel, postavke })
        addAndMakeVisible (panel);

    // Each entry pairs a key with a button code, some with a second key. The codes do not follow
    // the order on the bar (4 stands before 3, 107 before 105, and 121 is not used), so a code
    // cannot be worked out from a position.
    buildToolbar ({ { "DodajArtikel", 2 },
                    { "DodajVino", 4 },
                    { "DodajDrugo", 3 },
                    { "Stroski", 101, "Stroski_nasvet" },
                    { "StroskiStoritev", 102 },
                    { "Potrosni", 103 },
                    { "Drobni", 104 },
                    { "Oprema", 107 },
                    { "StroskiG", 105 },
                    { "Zavarovanje", 106 },
                    { "PrispevkiSPIS", 108 },
                    { "PrispevkiZZ", 109 },
                    { "PlaceNeto", 110 },
                    { "AkontacijaDOH", 111 },
                    { "MaterialniStroski", 112, "MaterialniStroski_nasvet" },
                    { "OprostitveBlago", 113 },
                    { "OprostitveStoritev", 114 },
                    { "Nepremicnine", 115 },
                    { "OprostitveNepremicnine", 116 },
                    { "StroskiReprezentance", 117 },
                    { "PSamoobdavcitev", 118 },
                    { "DeletePostavko", 119 },
                    { "DeletePostavkoVse", 120 },
                    { "CorrectInvoice2", 122 },
                    { "CancelInvoice", 123 } });

    loadAndListen (id);

    // Set as a person would set them, so the document follows through valueChanged.
    nacindostaveValue = kNoDelivery;
    // Only a document without an id gets the default payment method: id 0 gets 5, while id 17
    // keeps what was loaded. The delivery method above is set in both cases.
    if (id < 1)
        nacinplacilaValue = kTransfer;

    // Comes last because setSize calls resized(), which may lay out the panels and rows made
    // above.
    setSize (800, 800);
    vindoro::vlog ("PRacun::PRacun", "exiting");
}

PRacun::~PRacun()
{
    vindoro::vlog ("PRacun::~PRacun", "in the destructor of PRacun");
}

void PRacun::buildReceivedFields()
{
    {
        const auto kinds = makePRacunTipChoices();
        tipComp = keyed (new VindorChoicePropertyComponent (tipValue, TRANS ("invoicetype"), kinds.texts, kinds.codes),
                         "invoicetype");
        letoComp = keyed (new VindorTextPropertyComponent (letoValue, TRANS ("Racun_Letnik"), 200, false), "Racun_Letnik");
        oznakaComp = keyed (new VindorTextPropertyComponent (oznakaValue, TRANS ("izdaniracuni_oznaka"), 200, false),
                            "izdaniracuni_oznaka");
        // The last argument tells the calendar rows apart, since all of them share this window as
        // owner. The numbers do not follow the display order: 1, 2 and 4 are here, 3 is the due
        // date.
        datumComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Invoice date"), this, 1), "Invoice date");
        datumopravilaComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Receive date"), this, 2), "Receive date");
        datumprejetoComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Datum prejetja"), this, 4), "Datum prejetja");
        glavaPanel.addProperties ({ tipComp, letoComp, oznakaComp, datumComp, datumopravilaComp, datumprejetoComp });
    }
    {
        nacinplacilaComp = keyed (NacinPlacila::loadAndCreate (nacinplacilaValue, TRANS ("Nacin placila")), "Nacin placila");
        narocilnicaComp = keyed (new VindorTextPropertyComponent (narocilnicaValue, TRANS ("Order nr."), 200, false),
                                 "Order nr.");
        sklicComp = keyed (new VindorTextPropertyComponent (sklicValue, TRANS ("izdaniracuni_sklic"), 200, false),
                           "izdaniracuni_sklic");
        dobavnicaComp = keyed (new VindorTextPropertyComponent (dobavnicaValue, TRANS ("prejetiracuni_Dobavnica"), 200, false),
                               "prejetiracuni_Dobavnica");
        datumvaluteComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Due date"), this, 3), "Due date");
        kupecPanel.addProperties ({ nacinplacilaComp, narocilnicaComp, sklicComp, dobavnicaComp, datumvaluteComp });
    }
    {
        kupecComp = keyed (new StrankaValButton (kSupplierMask, kupecValue, TRANS ("Dobavitelj"), this, 1, 0), "Dobavitelj");
        kupecComp->getProperties().set (kRowTypedIntoFirst, true);   // typing names the supplier, not the year
        // The supplier row sits in narociloPanel, while kupecPanel holds the payment and reference
        // rows; the panel names do not tell which rows they carry.
        narociloPanel.addProperties ({ kupecComp });
    }
    buildClosingPanels (formatDecimal1 (0.0));
}

bool PRacun::saveAction()
{
    // These two texts have to be in the document before the base saves it. When the document is
    // not editable, it keeps the values it already holds, and the base call still decides the
    // result.
    if (editable)
    {
        racun.oznaka = oznakaValue.toString();
        racun.sklic = sklicValue.toString();
    }
    return Racun::saveAction();
}

void PRacun::prepareToClose()
{
    // Without user settings nothing is remembered and closing goes on. The values come from the
    // document, not from the rows.
    if (auto* props = getUserSettings())
    {
        props->setValue ("PRacun:tip", racun.tip);
        props->setValue ("PRacun:nacinplacila", racun.nacinplacila);
        props->setValue ("PRacun:nacindostave", racun.nacindostave);
        props->setValue ("PRacun:zaporedna", racun.zaporedna);
    }
}
