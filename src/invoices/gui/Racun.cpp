#include "invoices/gui/Racun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/LookAndFeel_Vindor.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/gui/NacinDostave.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/RacunStatus.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/RTextPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
constexpr int kPartyMask = 8;   // the parties a document may name
constexpr int kPrintDialogCode = 124;

int userInt (const char* key, int fallback)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getIntValue (key, fallback) : fallback;
}

// The key names the row for the code that enables, disables or reads it; the shown name is its translation.
template <typename Row>
Row* keyed (Row* row, const char* key)
{
    row->setComponentID (key);
    return row;
}
} // namespace

Racun::toolbox::toolbox (const juce::Array<juce::Component*>& b)
    : buttons (b), preferredWidth (5 * (defaultRowHeight() + 2))
{
    for (auto* button : buttons)
        addAndMakeVisible (button);
}

Racun::Racun (int racunId, int tip)
    : Racun (tip)
{
    postavke = new PregledBazePostavka (this, editable);

    buildFields();
    for (auto* panel : std::initializer_list<juce::Component*> { &placiloPanel, &opombePlacilaPanel, &vsotaPanel,
                                                                 &opombePanel, &glavaPanel, &narociloPanel, &kupecPanel,
                                                                 postavke })
        addAndMakeVisible (panel);

    buildToolbar();

    for (auto* v : { &vsotaValue, &ddvValue, &vsotaPopustValue, &ddvPopustValue })
        v->addListener (this);
    postavke->vsotaValue.referTo (vsotaValue);
    postavke->ddvValue.referTo (ddvValue);
    postavke->vsotaPopustValue.referTo (vsotaPopustValue);
    postavke->ddvPopustValue.referTo (ddvPopustValue);

    reloadRacun (racunId);

    for (auto* v : { &tipValue, &letoValue, &zaporednaValue, &nacindostaveValue, &nacinplacilaValue, &dobavnicaValue,
                     &narocilnicaValue, &discountValue, &besediloValue })
        v->addListener (this);

    fuId = zoi = eor = juce::String();

    if (racunId < 1)
    {
        nacinplacilaValue = 5; // NP_TRR
        const int dostava = userInt ("Racun:nacindostave", 0);
        const int chosen = dostava >= 1 ? dostava : 5;
        nacindostaveValue = chosen;
        racun.nacindostave = chosen;
    }

    setSize (800, 800);
}

Racun::Racun (int tip)
    : StrankaListener (2)
{
    metodaObracuna = userInt ("metoda_obracuna", 1);
    m_terjatevobveznost = tip == 14 ? 0 : 1;
    windowKind = tip;
    kupec.id = 0;
    prejemnik.id = 0;
    setSize (800, 800);
}

Racun::~Racun()
{
    toolbar.setViewedComponent (nullptr, true);
    delete postavke;
    postavke = nullptr;
}

void Racun::buildFields()
{
    {
        const auto kinds = makeRacunTipChoices();
        tipComp = keyed (new VindorChoicePropertyComponent (tipValue, TRANS ("invoicetype"), kinds.texts, kinds.codes),
                         "invoicetype");
        letoComp = keyed (new VindorTextPropertyComponent (letoValue, TRANS ("Racun_Letnik"), 200, false), "Racun_Letnik");
        oznakaComp = keyed (new VindorTextPropertyComponent (oznakaValue, TRANS ("izdaniracuni_oznaka"), 200, false),
                            "izdaniracuni_oznaka");
        oznakaComp->setEnabled (false);
        datumComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Invoice date"), this, 1), "Invoice date");
        datumopravilaComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Receive date"), this, 2), "Receive date");
        datumvaluteComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Due date"), this, 3), "Due date");
        glavaPanel.addProperties ({ tipComp, letoComp, oznakaComp, datumComp, datumopravilaComp, datumvaluteComp });
    }
    {
        narocilnicaComp = keyed (new VindorTextPropertyComponent (narocilnicaValue, TRANS ("Order nr."), 200, false),
                                 "Order nr.");
        datumprejetoComp = keyed (new CalendarButtonPropertyComponent (TRANS ("Order nr. date"), this, 4), "Order nr. date");
        narociloPanel.addSection (TRANS ("Order nr. section"), { narocilnicaComp, datumprejetoComp }, false);
        nacindostaveComp = keyed (NacinDostave::loadAndCreate (nacindostaveValue, TRANS ("Nacin dostave")), "Nacin dostave");
        prejemnikComp = keyed (new StrankaValButton (kPartyMask, prejemnikValue, TRANS ("Prejemnik"), this, 2, 2),
                               "Prejemnik");
        narociloPanel.addProperties ({ nacindostaveComp, prejemnikComp });
    }
    {
        kupecComp = keyed (new StrankaValButton (kPartyMask, kupecValue, TRANS ("Kupec"), this, 1, 1), "Kupec");
        nacinplacilaComp = keyed (NacinPlacila::loadAndCreate (nacinplacilaValue, TRANS ("Nacin placila")), "Nacin placila");
        dobavnicaComp = keyed (new VindorTextPropertyComponent (dobavnicaValue, TRANS ("Delivery nr."), 200, false),
                               "Delivery nr.");
        kupecPanel.addProperties ({ kupecComp, nacinplacilaComp, dobavnicaComp });
    }
    {
        auto* total = keyed (new RTextPropertyComponent (totalValue, TRANS ("Total")), "Total");
        total->setEnabled (false);
        auto* vat = keyed (new RTextPropertyComponent (vatValue, TRANS ("Vat")), "Vat");
        vat->setEnabled (false);
        discountComp = keyed (new RTextPropertyComponent (discountValue, TRANS ("Discount")), "Discount");
        auto* finalRow = keyed (new RTextPropertyComponent (finalValue, TRANS ("Final")), "Final");
        finalRow->setEnabled (false);
        vsotaPanel.addProperties ({ total, vat, discountComp, finalRow });
        discountValue = formatDecimal2 (0.0);
    }
    {
        // The notes row becomes the VAT-clause chooser once the clauses come; until then it is the
        // document's free text, bound to the same value.
        besediloComp = keyed (new VindorTextPropertyComponent (besediloValue, TRANS ("Opombe"), 1000, true), "Opombe");
        opombePanel.addProperties ({ besediloComp });
    }
    {
        statusComp = keyed (RacunStatus::loadAndCreate (statusValue, TRANS ("Stanje racuna")), "Stanje racuna");
        placanavrednostComp = keyed (new RTextPropertyComponent (placanavrednostValue, TRANS ("Placana vrednost")),
                                     "Placana vrednost");
        datumplacilaComp = keyed (new VindorTextPropertyComponent (datumplacilaValue, TRANS ("Placano dne"), 200, false),
                                  "Placano dne");
        seznamplacilComp = keyed (new VindorTextPropertyComponent (seznamplacilValue, TRANS ("Seznam placil"), 200, false),
                                  "Seznam placil");
        placiloPanel.addProperties ({ statusComp, placanavrednostComp, datumplacilaComp, seznamplacilComp });
        opombaplacilaComp = keyed (new VindorTextPropertyComponent (opombaplacilaValue, TRANS ("Opombe placila"), 1000, true),
                                   "Opombe placila");
        opombePlacilaPanel.addProperties ({ opombaplacilaComp });
    }
}

void Racun::buildToolbar()
{
    struct Item { const char* key; int code; };
    static const Item items[] = { { "DodajArtikel", 2 },     { "DodajVino", 4 },         { "DodajDrugo", 3 },
                                  { "DodajStoritev", 5 },    { "DodajProsto", 6 },       { "Samoobdavcitev", 7 },
                                  { "DeletePostavko", 119 }, { "DeletePostavkoVse", 120 }, { "CorrectInvoice", 122 },
                                  { "CancelInvoice", 123 } };
    for (const auto& item : items)
    {
        auto* button = itemButtons.add (new juce::TextButton (juce::translate (item.key)));
        button->setName (juce::translate (item.key));
        buttonCodes.add (item.code);
    }
    for (auto* button : itemButtons)
    {
        button->addListener (this);
        buttonWindows.add (nullptr);
        button->setWantsKeyboardFocus (true);
    }
    buttonCodes.add (kPrintDialogCode); // the print dialog's slot has no button
    buttonWindows.add (nullptr);

    toolbar.setScrollBarsShown (true, false);
    addAndMakeVisible (toolbar);
    juce::Array<juce::Component*> shown;
    for (auto* button : itemButtons)
        shown.add (button);
    toolbar.setViewedComponent (new toolbox (shown), true);
}

Racun::Layout Racun::computeLayout (const LayoutInput& in)
{
    const int w = in.width, h = in.height;
    Layout out;
    out.all = { 0, 0, w, h };
    auto area = out.all;

    const int top = juce::jmin (juce::jmax (in.glavaHeight, in.kupecHeight, in.narociloHeight), (int) (h * 0.25));
    auto topRow = area.removeFromTop (top);
    out.glava = topRow.removeFromLeft ((int) (w * 0.2));
    out.narocilo = topRow.removeFromRight ((int) (w * 0.4));
    out.kupec = topRow;

    const int summaryHeight = juce::jmin (juce::jmax (in.vsotaHeight, in.opombeHeight), (int) (h * 0.2));
    out.summary = area.removeFromBottom (summaryHeight);
    auto summary = out.summary;
    out.opombe = summary.removeFromLeft ((int) (w * 0.7));
    out.vsota = summary;

    if (in.status >= 50)
    {
        const int paymentHeight = juce::jmin (juce::jmax (in.placiloHeight, in.opombePlacilaHeight), (int) (h * 0.17));
        out.payment = area.removeFromBottom (paymentHeight);
        auto payment = out.payment;
        out.opombePlacila = payment.removeFromRight ((int) (payment.getWidth() * 0.6));
        out.placilo = payment;
    }

    int toolbarWidth = (int) (w * 0.2);
    if (in.toolboxWidth > 0 && in.toolboxWidth < toolbarWidth)
        toolbarWidth = in.toolboxWidth;
    out.toolbar = area.removeFromRight (toolbarWidth);
    out.items = area;
    return out;
}

Racun::LayoutInput Racun::currentLayoutInput() const
{
    LayoutInput in;
    in.width = getWidth();
    in.height = getHeight();
    in.glavaHeight = glavaPanel.getTotalContentHeight();
    in.kupecHeight = kupecPanel.getTotalContentHeight();
    in.narociloHeight = narociloPanel.getTotalContentHeight();
    in.vsotaHeight = vsotaPanel.getTotalContentHeight();
    in.opombeHeight = opombePanel.getTotalContentHeight();
    in.placiloHeight = placiloPanel.getTotalContentHeight();
    in.opombePlacilaHeight = opombePlacilaPanel.getTotalContentHeight();
    in.status = racun.status;
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        in.toolboxWidth = box->getPreferredWidth();
    return in;
}

void Racun::resized()
{
    layout = computeLayout (currentLayoutInput());
    glavaPanel.setBounds (layout.glava);
    kupecPanel.setBounds (layout.kupec);
    narociloPanel.setBounds (layout.narocilo);
    opombePanel.setBounds (layout.opombe);
    vsotaPanel.setBounds (layout.vsota);
    placiloPanel.setBounds (layout.placilo);
    opombePlacilaPanel.setBounds (layout.opombePlacila);
    toolbar.setBounds (layout.toolbar);
    if (postavke != nullptr)
        postavke->setBounds (layout.items);
    if (auto* box = dynamic_cast<toolbox*> (toolbar.getViewedComponent()))
        box->setSize (layout.toolbar.getWidth(), box->getHeight());
}

void Racun::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    if (fiscalQrImage != nullptr)
        fiscalQrImage->drawWithin (g, layout.toolbar.reduced (4).toFloat(),
                                   juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom, 1.0f);
}

void Racun::reloadRacun (int racunId)
{
    vindoro::vlog ("Racun::reloadRacun", "nalagamo racun id " + juce::String (racunId));
    racun = RacunRecord();
    racun.metoda = metodaObracuna;
}

void Racun::valueChanged (juce::Value&)
{
    // The field reactions come with loading and editing documents.
}

void Racun::buttonClicked (juce::Button*)
{
    // The item buttons' actions come with the item list.
}
