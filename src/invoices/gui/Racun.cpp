#include "invoices/gui/Racun.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/LookAndFeel_Vindor.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/RacunNumbering.h"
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

bool Racun::buttonAction (int code)
{
    if (code == 4)
    {
        if (correctMode)
        {
            showMessageOK (vindoro::kIconInformation, TRANS ("Opozorilo"), "v correctmode save ne dela");
            return true;
        }
        return saveAction();
    }
    return VindorWindowAction::buttonAction (code);
}

std::unique_ptr<juce::XmlElement> Racun::selectRacun (const juce::String& condition)
{
    const juce::String sql = juce::String (racunRecordSelect) + " WHERE " + condition;
    if (postavke != nullptr)
        return postavke->sqlFetch (sql);
    SQLtoXml own;
    return own.sqlFetch (sql);
}

bool Racun::jeTerjatevObveznost (int racunId)
{
    const char* method = "Racun::jeTerjatevObveznost";
    vindoro::vlog (method, "inside - m_terjatevobveznost:" + juce::String (m_terjatevobveznost) + " id:" + juce::String (racunId));
    if (m_terjatevobveznost == 1)
        return false;
    if (m_terjatevobveznost == 2)
        return true;
    if (m_terjatevobveznost != 0)
    {
        vindoro::vlog (method, "ERROR: m_terjatevobveznost ni določena:" + juce::String (m_terjatevobveznost));
        return false;
    }
    if (racunId <= 0)
    {
        vindoro::vlog (method, "ERROR: m_terjatevobveznost ni določena in id racuna je " + juce::String (racunId));
        return false;
    }
    if (postavke == nullptr)
    {
        vindoro::vlog (method, "ERROR: ni tableitems za sqlquery");
        return false;
    }
    const auto opravilo = (int) postavke->sqlQueryInt ("SELECT g.opravilo FROM racun AS r LEFT JOIN glavna AS g ON g.id=r.glavna WHERE r.id="
                                                       + juce::String (racunId));
    vindoro::vlog (method, juce::String::formatted ("opravilo:%d", opravilo));
    m_terjatevobveznost = opravilo == 33 ? 2 : 1;
    return m_terjatevobveznost == 2;
}

namespace
{
/** The columns of table racun a save writes, each with its value from the record: the register by
    its id, and nothing that is computed (the total) or read from other tables (labels, flag). */
std::vector<std::pair<const char*, BoundValue>> racunColumns (const RacunRecord& r)
{
    return { { "glavna", r.glavna },           { "leto", r.leto },
             { "zaporedna", r.zaporedna },     { "tip", r.tip },
             { "blagajna", r.blagajnaid },     { "oznaka", r.oznaka },
             { "dobavnica", r.dobavnica },     { "narocilnica", r.narocilnica },
             { "datum", r.datum },             { "datumopravila", r.datumopravila },
             { "datumvalute", r.datumvalute }, { "datumprejeto", r.datumprejeto },
             { "avtor", r.avtor },             { "kupecracun", r.kupecracun },
             { "nacinplacila", r.nacinplacila }, { "kupecdostava", r.kupecdostava },
             { "nacindostave", r.nacindostave }, { "popust", r.popust },
             { "besedilo", r.besedilo },       { "status", r.status },
             { "placanavrednost", r.placanavrednost }, { "datumplacila", r.datumplacila },
             { "seznamplacil", r.seznamplacil }, { "opombaplacila", r.opombaplacila },
             { "fubprem", r.fubprem },         { "sklic", r.sklic },
             { "metoda", r.metoda },           { "kopija", r.kopija } };
}

/** Every row's attributes as they were, to put back in place when the save does not commit (the
    elements stay the same, so what the list remembers of them still holds). */
struct RowsBefore
{
    explicit RowsBefore (juce::XmlElement* data)
    {
        if (data != nullptr)
            for (auto* row : data->getChildIterator())
                saved.emplace_back (row, std::make_unique<juce::XmlElement> (*row));
    }
    void restore (juce::XmlElement* data)
    {
        if (data == nullptr)
            return;
        for (auto* row : data->getChildIterator())
            for (auto& [element, copy] : saved)
                if (element == row)
                {
                    row->removeAllAttributes();
                    for (int i = 0; i < copy->getNumAttributes(); ++i)
                        row->setAttribute (copy->getAttributeName (i), copy->getAttributeValue (i));
                }
    }
    std::vector<std::pair<juce::XmlElement*, std::unique_ptr<juce::XmlElement>>> saved;
};
} // namespace

bool Racun::saveAction()
{
    const char* method = "Racun::saveAction";
    setDoneFlag (false);
    if (! editable)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Message"), TRANS ("Racuna ni mogoce urejati"));
        return true;
    }
    if (postavke == nullptr)
        return false;

    RacunRecord record = racun;
    const std::pair<CalendarButtonPropertyComponent*, juce::String*> dates[] = {
        { dynamic_cast<CalendarButtonPropertyComponent*> (datumComp), &record.datum },
        { dynamic_cast<CalendarButtonPropertyComponent*> (datumopravilaComp), &record.datumopravila },
        { dynamic_cast<CalendarButtonPropertyComponent*> (datumvaluteComp), &record.datumvalute },
        { dynamic_cast<CalendarButtonPropertyComponent*> (datumprejetoComp), &record.datumprejeto }
    };
    for (auto& [picker, field] : dates)
        if (picker != nullptr)
            *field = picker->getDateTime().toString();

    RowsBefore rowsBefore (postavke->getData());
    auto failed = [&] {
        rowsBefore.restore (postavke->getData());
        setErrorMessage (TRANS ("Napaka pri shranjevanju racuna"));
        return false;
    };

    {
        DbTransaction saving;
        if (! saving.isActive())
            return failed();

        if (record.id == 0)
        {
            // The number is read under the write lock, so no other save can take it meanwhile.
            const int next = ::getNextZaporedna (record, record.tip, postavke);
            if (next != record.zaporedna)
            {
                vindoro::vlog (method, "stara oznaka:" + record.oznaka + " dobavnica:" + record.dobavnica);
                const auto oldDobavnica = getDobavnica (record);
                record.zaporedna = next;
                record.oznaka = makeRacunOznaka (record, true);
                if (oldDobavnica.isNotEmpty())
                    record.dobavnica = record.dobavnica.replace (oldDobavnica, getDobavnica (record));
                vindoro::vlog (method, "nova oznaka:" + record.oznaka + " dobavnica:" + record.dobavnica);
            }
        }

        const auto columns = racunColumns (record);
        std::vector<BoundValue> values;
        juce::StringArray names, marks;
        for (auto& [name, value] : columns)
        {
            names.add (name);
            marks.add ("?");
            values.push_back (value);
        }
        bool written = false;
        if (record.id != 0)
        {
            juce::StringArray sets;
            for (auto& name : names)
                sets.add (name + "=?");
            values.push_back (record.id);
            written = postavke->sqlQueryNA ("UPDATE racun SET " + sets.joinIntoString (",") + " WHERE id=?", values)
                      && postavke->sqlQueryInt ("SELECT changes()") == 1;
        }
        else
        {
            written = postavke->sqlQueryNA ("INSERT INTO racun(" + names.joinIntoString (",") + ") VALUES("
                                                + marks.joinIntoString (",") + ")",
                                            values);
            const auto id = written ? postavke->lastInsertedID() : 0;
            written = written && id >= 1;
            if (written)
            {
                record.id = (int) id;
                postavke->setRacunId (record.id);
            }
        }
        // A header that was not stored stops the save before any line is written.
        if (! written || saving.hasFailed())
        {
            vindoro::vlog (method, "ERROR: glava racuna ni shranjena " + postavke->lastError);
            saving.rollback();
            return failed();
        }

        if (! postavke->prepareForSaving()
            || postavke->saveMarkedRows (juce::StringArray ("id"), SqlitetoXml::allMarkedRows, false) < 0
            || saving.hasFailed())
        {
            vindoro::vlog (method, "ERROR: postavke niso shranjene " + postavke->lastError);
            saving.rollback();
            return failed();
        }
        if (! saving.commit())
            return failed();
    }

    racun = record;
    zaporednaValue = racun.zaporedna;
    oznakaValue = racun.oznaka;
    dobavnicaValue = racun.dobavnica;

    postavke->reloadItems();
    postavke->correctKolicinaSigns();
    if (! jeTerjatevObveznost (racun.id) && postavke->preveriZaloge() > 0)
    {
        postavke->PregledBaze::updateTableContent();
        postavke->repaint();
        setErrorMessage (TRANS ("artiklov ni na zalogi"));
        return false;
    }
    postavke->updateTableContent();
    postavke->repaint();
    return true;
}
