/*
 * Keeps the item lines of one document as XML rows: loads, adds and edits them, and works out
 * their values, VAT and stock state. Changes land on a row's attributes, mostly with an SQLtoXml
 * mark, and updateTableContent then corrects quantity signs, recomputes the sums and checks stock
 * before the base class refreshes the table. Document data comes from the owning Racun when there
 * is one, stock work goes to DocumentStock and VAT choices to the vindoro helpers. Before
 * insertVino or insertArtikel is called, hramba must be set through setIDN, and for insertVino
 * also posoda through setPosodaIDN.
 */
#include "invoices/gui/PregledBazePostavka.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentSaving.h"
#include "invoices/DocumentStock.h"
#include "invoices/ItemVat.h"
#include "invoices/RacunTotals.h"
#include "invoices/gui/Racun.h"
#include "partners/OwnCompany.h"
#include "vat/DDV.h"
#include "vat/gui/DDVCombo.h"
#include "warehouse/gui/RefreshDDVCombo.h"

#include <cmath>

using vindoro::Amount;
using vindoro::Percent;
using vindoro::Quantity;
using vindoro::UnitPrice;
using vindoro::vlog;

namespace
{
constexpr int kPopustColumn = 16;
constexpr int kVrednostPopustColumn = 17;
constexpr int kFreeArticle = 1;      // the article row of lines typed by hand
// Written as the zaloga of a line typed by hand, which has link 0 and so no store to read a count
// from.
constexpr double kNoStockLimit = 1e30;

int readInt (const juce::XmlElement* row, const char* name)
{
    // A missing row, a missing attribute and a stored 0 all read as 0, so callers cannot tell them
    // apart.
    return row != nullptr ? row->getIntAttribute (name, 0) : 0;
}

// Document kinds whose quantities are kept at or below zero; for the others they are kept at or
// above zero.
bool signedNegative (int rtip)
{
    return rtip == 2 || rtip == 12;
}

juce::String firstThree (const juce::String& name)
{
    return name.substring (0, 3);
}
} // namespace

const TableColumnSpec& postavkaColumnSpec()
{
    // The number beside each column is a width in letters, which wholeWidth turns into pixels. The
    // second list names attributes the rows carry for the code, such as link and rtip.
    static const TableColumnSpec spec ("postavka_",
                                       { { "Ident", CellType::textCentred, 8 },
                                         { "Naziv", CellType::text, 25 },
                                         { "Kolicina", CellType::amountTotal, 8 },
                                         { "EM", CellType::textCentred, 4 },
                                         { "Cena", CellType::amount, 8 },
                                         { "R", CellType::number, 5 },
                                         { "DDV", CellType::number, 8 },
                                         { "Vrednost", CellType::amount, 10 },
                                         { "Popust", CellType::amount, 10 },
                                         { "VrednostPopust", CellType::amount, 10 } },
                                       { "id", "racun", "artikel", "link", "zaloga", "atip", "rtip", "ddvid", "skladisce",
                                         "kosovnica" });
    return spec;
}

const juce::String& PregledBazePostavka::itemQuery() { return documentItemQuery(); }

// The query text ends where a document id is to follow; 0 AND 0 makes the condition false, so the
// table starts without rows until reloadItems or copyFromRacun runs the query with an id.
PregledBazePostavka::PregledBazePostavka (Racun* owner, bool editableList)
    : PregledBaze (itemQuery() + "0 AND 0", editableList, postavkaColumnSpec()),
      PosodaListener (1),
      racun (owner)
{
    auto& header = getTable().getHeader();
    header.setSortColumnId (1, true);
    header.setStretchToFitActive (true);
    auto* settings = getUserSettings();
    metodaObracuna = settings != nullptr ? settings->getIntValue ("metoda_obracuna", 1) : 1;
    header.setColumnVisible (kPopustColumn, false);
    header.setColumnVisible (kVrednostPopustColumn, false);
}

PregledBazePostavka::~PregledBazePostavka() = default;

// Adds up the visible columns: a width of 8 counts as the pixel width of eight X letters, rounded
// up. The outline on both sides and the scroll bar come on top.
int PregledBazePostavka::wholeWidth()
{
    juce::Label line;
    const auto font = getLookAndFeel().getLabelFont (line);
    const auto& spec = postavkaColumnSpec();
    auto& header = getTable().getHeader();
    float width = 0.0f;
    for (int i = 0; i < header.getNumColumns (false); ++i)
    {
        const int id = header.getColumnIdOfIndex (i, false);
        const int at = spec.indexOfColumn (getAttributeNameForColumnId (id));
        if (header.isColumnVisible (id) && at >= 0 && spec.widthAt (at) >= 1)
            width += std::ceil (font.getStringWidthFloat (juce::String::repeatedString ("X", spec.widthAt (at))));
    }
    auto& table = getTable();
    return (int) width + 2 * table.getOutlineThickness() + table.getViewport()->getScrollBarThickness();
}

//==============================================================================
RacunRecord PregledBazePostavka::getRacun() const
{
    // The document is asked on each call, so a changed kind, discount or method takes effect at
    // once. Without an owner, a default record carries just the calculation method.
    if (racun != nullptr)
        return racun->getRacun();
    RacunRecord own;
    own.metoda = metodaObracuna;
    return own;
}

int PregledBazePostavka::getRacunId() const
{
    return racun != nullptr ? racun->getRacun().id : 0;
}

void PregledBazePostavka::reloadItems()
{
    const int id = getRacunId();
    sqlQuery (itemQuery() + juce::String (id));
    markRatesChosenByHand();
    if (id > 0 && editable)
    {
        correctKolicinaSigns();
        preveriZaloge();
    }
    updateTableContent();
}

bool PregledBazePostavka::isClaim()
{
    return racun != nullptr && racun->jeTerjatevObveznost (racun->getRacun().id);
}

bool PregledBazePostavka::preveriZaloge (juce::XmlElement* row)
{
    // A DocumentStock is built for each call, here and in the methods below, so the claim state is
    // asked anew and nothing is carried from one call to the next.
    return DocumentStock (*this, isClaim()).checkRow (row);
}

int PregledBazePostavka::preveriZaloge()
{
    return DocumentStock (*this, isClaim()).checkAll();
}

bool PregledBazePostavka::prepareForSaving()
{
    return DocumentStock (*this, isClaim()).prepareForSaving();
}

bool PregledBazePostavka::razknjiziZaloge (int glavna)
{
    return DocumentStock (*this, isClaim()).bookOut (glavna);
}

bool PregledBazePostavka::vknjiziZaloge (int glavna)
{
    return DocumentStock (*this, isClaim()).bookIn (glavna);
}

bool PregledBazePostavka::vrniZaloge (int glavna)
{
    // Only a successful booking reloads the rows; on failure they stay as they are and the caller
    // gets false.
    if (! DocumentStock (*this, isClaim()).putBack (glavna))
        return false;
    reloadItems();
    return true;
}

bool PregledBazePostavka::vzemiZaloge (int glavna)
{
    if (! DocumentStock (*this, isClaim()).takeBack (glavna))
        return false;
    reloadItems();
    return true;
}

void PregledBazePostavka::updateTableContent()
{
    vlog ("PregledBazePostavka::updateTableContent", "updating table content");
    // The sums read Kolicina, so the signs must be right first. When a sign was wrong,
    // correctKolicinaSigns calls back into this method; that inner run finds the signs corrected,
    // so the nesting ends after one level.
    correctKolicinaSigns();
    recalculateVsota();
    preveriZaloge();
    PregledBaze::updateTableContent();
    repaint();
}

int PregledBazePostavka::countItems()
{
    int count = 0;
    for (int i = 0; auto* row = rowAt (i); ++i)
        if (! SQLtoXml::isDeleted (row))
            ++count;
    return count;
}

bool PregledBazePostavka::allItemsHaveDDV()
{
    // A transfer note carries no VAT: the document's kind says so, not whichever row is met first.
    if (getRacun().tip == 6)
        return true;
    // An empty list, or one with only deleted lines, passes.
    for (int i = numRows - 1; i >= 0; --i)
    {
        auto* row = rowAt (i);
        if (row == nullptr || SQLtoXml::isDeleted (row))
            continue;
        if (! row->hasAttribute ("ddvid") || row->getIntAttribute ("ddvid") < 1)
            return false;
    }
    return true;
}

// Returns true when nothing had to change. With rtip 2 a Kolicina of 5 is wrong and becomes minus
// 5; with rtip 1 minus 5 becomes 5. Zero is right for either kind.
bool PregledBazePostavka::correctKolicinaSign (juce::XmlElement* row)
{
    if (row == nullptr)
        return true;
    const int rtip = readInt (row, "rtip");
    const auto kolicina = Quantity::fromColumn (*row, "Kolicina");
    const bool wrong = signedNegative (rtip) ? kolicina.count() > 0 : kolicina.isNegative();
    if (! wrong)
        return true;
    row->setAttribute ("Kolicina", (-kolicina).toSql());
    SQLtoXml::setModified (row);
    return false;
}

// Returns how many lines were flipped. A read-only list is left as stored, and deleted lines keep
// their sign.
int PregledBazePostavka::correctKolicinaSigns()
{
    if (! editable)
        return 0;
    int changed = 0;
    for (int i = numRows - 1; i >= 0; --i)
    {
        auto* row = rowAt (i);
        if (row != nullptr && ! SQLtoXml::isDeleted (row) && ! correctKolicinaSign (row))
            ++changed;
    }
    // Refreshing only after a real change is what stops the mutual calls with updateTableContent
    // from running on for ever.
    if (changed > 0)
    {
        updateTableContent();
        repaint();
    }
    return changed;
}

// Puts one line through the same compute as the whole document, with an empty discount and method
// 0, and writes just Vrednost; the document's sums wait for recalculateVsota.
void PregledBazePostavka::recalculateVrednost (int index)
{
    auto* row = rowAt (index);
    if (row == nullptr)
        return;
    vindoro::RacunTotals::Line line;
    line.kolicina = Quantity::fromColumn (*row, "Kolicina");
    line.cena = UnitPrice::fromColumn (*row, "Cena");
    line.rabat = Percent::fromColumn (*row, "R");
    const auto one = vindoro::RacunTotals::compute ({ line }, {}, 0);
    if (! one.vrednost.empty() && one.vrednost[0].has_value())
        row->setAttribute ("Vrednost", one.vrednost[0]->toSql());
}

// Replaces a DDV text that cannot be read as a percentage with the rate found for the row's ddvid.
// Rows without the attribute are passed over, and with no DDV table a default Percent is written.
// The row gets no modified mark for this.
void PregledBazePostavka::normaliseRates()
{
    auto* table = DDV::getInstance();
    for (int i = 0; auto* row = rowAt (i); ++i)
    {
        if (! row->hasAttribute ("DDV") || Percent::fromColumn (row->getStringAttribute ("DDV")).has_value())
            continue;
        const auto rate = table != nullptr ? table->findStopnja (readInt (row, "ddvid")) : Percent();
        row->setAttribute ("DDV", rate.toSql());
    }
}

// Hands all rows, deleted ones included with their flag, to RacunTotals, which works out lines and
// sums with the document's discount and method.
void PregledBazePostavka::recalculateVsota()
{
    // Must come before the lines are read, since stopnja below is taken from the DDV attribute it
    // puts in order.
    normaliseRates();
    const auto record = getRacun();
    std::vector<vindoro::RacunTotals::Line> lines;
    std::vector<juce::XmlElement*> rows;
    for (int i = 0; auto* row = rowAt (i); ++i)
    {
        vindoro::RacunTotals::Line line;
        line.kolicina = Quantity::fromColumn (*row, "Kolicina");
        line.cena = UnitPrice::fromColumn (*row, "Cena");
        line.rabat = Percent::fromColumn (*row, "R");
        line.stopnja = Percent::fromColumn (*row, "DDV");
        line.ddvId = readInt (row, "ddvid");
        line.deleted = SQLtoXml::isDeleted (row);
        line.racun = row->getStringAttribute ("racun");
        line.id = row->getStringAttribute ("id");
        lines.push_back (line);
        // lines and rows grow together, so result i of compute belongs to rows[i].
        rows.push_back (row);
    }
    auto computed = vindoro::RacunTotals::compute (lines, record.popust, record.metoda);
    // With unknown totals nothing more is written: the sums and the Vrednost texts stay as they
    // were.
    if (! computed.known)
        return;
    totals = std::move (computed);
    for (size_t i = 0; i < rows.size(); ++i)
        if (totals.vrednost[i].has_value())
            rows[i]->setAttribute ("Vrednost", totals.vrednost[i]->toSql());
    vsota = totals.vsota.toDouble();
    ddv = totals.ddv.toDouble();
    vsotaPopust = totals.vsotaPopust.toDouble();
    ddvPopust = totals.ddvPopust.toDouble();
    vsotaValue = vsota;
    ddvValue = ddv;
    vsotaPopustValue = vsotaPopust;
    ddvPopustValue = ddvPopust;
}

// The presence of nizaloge counts, not its value, which is why clearNizaloge removes the attribute
// instead of writing 0.
void PregledBazePostavka::markNizaloge (juce::XmlElement* row)
{
    if (row != nullptr && ! row->hasAttribute ("nizaloge"))
        row->setAttribute ("nizaloge", 1);
}

void PregledBazePostavka::clearNizaloge (juce::XmlElement* row)
{
    if (row != nullptr && row->hasAttribute ("nizaloge"))
        row->removeAttribute ("nizaloge");
}

bool PregledBazePostavka::isZalogaOk (const juce::XmlElement* row)
{
    return row == nullptr || ! row->hasAttribute ("nizaloge");
}

//==============================================================================
void PregledBazePostavka::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // Painted before the base class draws, so the cell's text lies over the half-transparent red.
    if (editable && ! isZalogaOk (rowAt (row)))
        g.fillAll (juce::Colour (255, 0, 0).withAlpha (0.5f));
    PregledBaze::paintCell (g, row, columnId, width, height, selected);
}

// The table gives up ownership of existing: it is either passed on to the function that supplies
// the cell's editor, or deleted here before null is returned.
juce::Component* PregledBazePostavka::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    auto* element = rowAt (row);
    const auto name = getAttributeNameForColumnId (columnId);
    if (element != nullptr && ! SQLtoXml::isDeleted (element) && editable && name != "Vrednost")
    {
        if (name == "DDV")
            return refreshDDVCombo (existing, *this, row, columnId);
        // Lines with article 1 are typed by hand, so their other cells, such as Ident and Naziv,
        // can be edited as well. Vrednost is shut out above because it is computed.
        if (name == "Kolicina" || name == "Cena" || name == "R" || readInt (element, "artikel") == kFreeArticle)
            return makeEditableTextCell (existing, *this, row, columnId);
    }
    delete existing;
    return nullptr;
}

juce::String PregledBazePostavka::whyCellValueRefused (const juce::XmlElement& row, const juce::String& column, const juce::String& stored)
{
    if (column == "Kolicina" && DocumentStock::isFractionalCount (row, stored))
        return DocumentStock::kFractionalCount;
    return {};
}

void PregledBazePostavka::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    vlog ("PregledBazePostavka::cellClicked", "row " + juce::String (row) + " clicked "
                                                  + juce::String (event.getNumberOfClicks()) + " times");
    clickCell (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    if (event.getNumberOfClicks() == 1)
    {
        // A click on the selected line keeps it selected.
        selectedRow = element;
        currentRow = row;
        return;
    }
    if (! editable)
        return;
    selectedRow = element;
    currentRow = row;
    const auto name = getAttributeNameForColumnId (columnId);
    vlog ("PregledBazePostavka::cellClicked", "multiple click on filed " + name);
    showEditor (row, columnId);
}

void PregledBazePostavka::returnKeyPressed (int row)
{
    vlog ("PregledBazePostavka::returnKeyPressed", "return key pressed");
    recalculateVrednost (row);
}

//==============================================================================
void PregledBazePostavka::setIDN (Hramba entry, int slot)
{
    Hramba::Listener::setIDN (entry, slot);
    hramba = getHramba();
    vlog ("PregledBazePostavka::setIDN", "hramba ime:" + hramba.skladisce.ime + "  konsig id:"
                                             + juce::String (hramba.skladisce.konsig.id));
}

void PregledBazePostavka::setPosodaIDN (::posoda vessel, int slot)
{
    PosodaListener::setPosodaIDN (vessel, slot);
    // Reads slot 1, the one given to PosodaListener in the constructor, whichever slot the call
    // names.
    posoda = getPosoda (1);
}

juce::String PregledBazePostavka::identVina (const ArtikelRecord& artikel, const ::posoda& vessel)
{
    // Article 12 named Merlot from a vessel marked S3 gives 12-Mer-S3.
    return juce::String (artikel.id) + "-" + firstThree (artikel.ime) + "-" + vessel.oznaka;
}

juce::String PregledBazePostavka::nazivVina (const ArtikelRecord& artikel)
{
    return artikel.ime + ", " + TRANS ("OdprtoPostavkaOpis");
}

juce::String PregledBazePostavka::identArtikla (const ArtikelRecord& artikel, const SerijaRecord& serija)
{
    auto text = juce::String (artikel.id) + "-" + firstThree (artikel.ime);
    // Only bottled wine adds the series mark: article 12, Merlot, series 7A gives 12-Mer-7A, while
    // other kinds end at 12-Mer.
    if (artikel.tip.id == TipRecord::bottledWine)
        text << "-" << serija.oznaka;
    return text;
}

juce::String PregledBazePostavka::nazivArtikla (const ArtikelRecord& artikel, const SerijaRecord& serija)
{
    if (artikel.tip.id != TipRecord::bottledWine)
        return artikel.ime;
    return artikel.ime + ", " + formatDecimal2 (serija.model.volumen.toDouble()) + serija.model.enota.oznaka + ", "
           + juce::String (serija.letnik);
}

void PregledBazePostavka::appendRow (std::unique_ptr<juce::XmlElement> row, const juce::String& editorColumn)
{
    auto* rows = getData();
    if (rows == nullptr)
        return;
    // addChildElement makes rows the owner, so the unique_ptr must let go or the element would be
    // freed twice.
    auto* added = row.release();
    rows->addChildElement (added);
    // The row pointers and the index date from before the new child, so they are renewed before
    // updateTableContent walks the rows.
    takeResultPointers();
    invalidateRowIndex();
    SQLtoXml::setInserted (added);
    updateTableContent();
    repaint();
    vlog ("PregledBazePostavka::appendRow", "done");
    showEditor (added, editorColumn);
}

void PregledBazePostavka::insertVino (const RacunRecord& record)
{
    vlog ("PregledBazePostavka::insertVino", "here");
    const auto& artikel = hramba.artikel;
    auto row = std::make_unique<juce::XmlElement> ("ITEM");
    row->setAttribute ("id", "auto");
    row->setAttribute ("racun", getRacunId());
    row->setAttribute ("artikel", artikel.id);
    row->setAttribute ("link", posoda.id);
    row->setAttribute ("kosovnica", "0");
    row->setAttribute ("zaloga", posoda.zaloga.toSql());
    row->setAttribute ("atip", artikel.tip.id);
    row->setAttribute ("Ident", identVina (artikel, posoda));
    row->setAttribute ("Naziv", nazivVina (artikel));
    row->setAttribute ("Kolicina", hramba.stevilo);
    row->setAttribute ("EM", artikel.enota.oznaka);
    row->setAttribute ("Cena", artikel.cena.toSql());
    row->setAttribute ("R", 0);
    row->setAttribute ("DDV", artikel.ddv.stopnja.toSql());
    row->setAttribute ("ddvid", artikel.ddv.id);
    // A first value only: appendRow refreshes the table, and recalculateVsota writes Vrednost
    // again when the totals are known.
    row->setAttribute ("Vrednost", artikel.cena.scaledBy (hramba.stevilo, 1).toSql());
    row->setAttribute ("rtip", record.tip);
    appendRow (std::move (row), "Kolicina");
}

void PregledBazePostavka::insertArtikel (const RacunRecord& record)
{
    vlog ("PregledBazePostavka::insertArtikel", "here");
    const auto& artikel = hramba.artikel;
    const bool oneComesOut = record.tip == 0 || record.tip == 1 || record.tip == 6 || record.tip == 12;
    auto row = std::make_unique<juce::XmlElement> ("ITEM");
    row->setAttribute ("id", "auto");
    row->setAttribute ("racun", getRacunId());
    row->setAttribute ("artikel", artikel.id);
    row->setAttribute ("link", hramba.id);
    row->setAttribute ("skladisce", hramba.skladisce.id);
    row->setAttribute ("kosovnica", hramba.kosovnica);
    row->setAttribute ("zaloga", hramba.stevilo);
    row->setAttribute ("atip", artikel.tip.id);
    row->setAttribute ("Ident", identArtikla (artikel, hramba.serija));
    row->setAttribute ("Naziv", nazivArtikla (artikel, hramba.serija));
    // Kinds 0, 1, 6 and 12 start with one piece, the others with 0. For kind 12 the 1 becomes
    // minus 1 in the sign correction that appendRow sets off in an editable list.
    row->setAttribute ("Kolicina", oneComesOut ? 1 : 0);
    row->setAttribute ("EM", artikel.enota.oznaka);
    row->setAttribute ("Cena", artikel.cena.toSql());
    row->setAttribute ("R", 0);
    row->setAttribute ("DDV", artikel.ddv.stopnja.toSql());
    row->setAttribute ("ddvid", artikel.ddv.id);
    row->setAttribute ("Vrednost", 0);
    row->setAttribute ("rtip", record.tip);
    appendRow (std::move (row), "Kolicina");
}

// Copies each child of stored into this document and returns the first new row, or null when there
// is no data or nothing to copy. The table is not refreshed here, so signs, sums and stock marks
// wait for the next updateTableContent.
juce::XmlElement* PregledBazePostavka::insertRows (const juce::XmlElement& stored, const RacunRecord& record)
{
    vlog ("PregledBazePostavka::insertRows", "here");
    auto* rows = getData();
    if (rows == nullptr)
        return nullptr;
    juce::XmlElement* first = nullptr;
    SQLtoXml stock;
    for (auto* source : stored.getChildIterator())
    {
        // A new line of this document: the stored row's id, document and marks belong to the
        // document it was copied from, which must never be written through it.
        auto* row = new juce::XmlElement (*source);
        for (const char* mark : { "inserted", "modified", "deleted", "nizaloge" })
            row->removeAttribute (mark);
        row->setAttribute ("id", "auto");
        row->setAttribute ("racun", getRacunId());
        row->setAttribute ("rtip", record.tip);
        // The copied stock figure may be out of date, so it is read again. What link points to
        // depends on atip: for 2 and 3 a hramba row with its stevilo, for 4 a vessel whose zaloga
        // volumes are summed. Other lines keep the copied zaloga.
        const int atip = readInt (row, "atip"), link = readInt (row, "link");
        if (link > 0 && (atip == 2 || atip == 3))
            row->setAttribute ("zaloga", stock.sqlQueryString ("SELECT stevilo FROM hramba WHERE id=" + juce::String (link)));
        else if (link > 0 && atip == 4)
            row->setAttribute ("zaloga", stock.sqlQueryString ("SELECT SUM(volumen) FROM zaloga WHERE posoda=" + juce::String (link)));
        rows->addChildElement (row);
        SQLtoXml::setInserted (row);
        if (first == nullptr)
            first = row;
    }
    takeResultPointers();
    invalidateRowIndex();
    return first;
}

// Adds a line that is not tied to stock: article 1, link 0, quantity 1 and price 0, left for the
// user to fill in. Returns false only when there is no data.
bool PregledBazePostavka::insertAction (int atip, const juce::String& ident, const juce::String& opis)
{
    vlog ("PregledBazePostavka::insertAction", "here");
    if (getData() == nullptr)
        return false;
    auto* settings = getUserSettings();
    auto* table = DDV::getInstance();
    int ddvid = settings != nullptr ? settings->getIntValue ("ProstoAddArtikel:ddvizdelka", -1) : -1;
    // containsKey tells a missing setting from a stored one, so a saved -1 is kept. Without the
    // key findID (1) chooses the rate, or -1 stands if there is no table either.
    if (settings == nullptr || ! settings->containsKey ("ProstoAddArtikel:ddvizdelka"))
        ddvid = table != nullptr ? table->findID (1) : -1;
    const auto rate = table != nullptr ? table->findStopnja (ddvid) : Percent();

    auto row = std::make_unique<juce::XmlElement> ("ITEM");
    row->setAttribute ("id", "auto");
    row->setAttribute ("racun", getRacunId());
    row->setAttribute ("artikel", kFreeArticle);
    row->setAttribute ("link", 0);
    row->setAttribute ("skladisce", 0);
    row->setAttribute ("kosovnica", 0);
    row->setAttribute ("zaloga", kNoStockLimit);
    row->setAttribute ("atip", atip);
    row->setAttribute ("Ident", ident);
    row->setAttribute ("Naziv", opis);
    row->setAttribute ("Kolicina", 1);
    row->setAttribute ("EM", juce::String());
    row->setAttribute ("Cena", 0);
    row->setAttribute ("R", 0);
    row->setAttribute ("ddvid", ddvid);
    row->setAttribute ("DDV", rate.toSql());
    row->setAttribute ("Vrednost", 0);
    // A free line is named by what the person types first: its editor is the name's.
    appendRow (std::move (row), "Naziv");
    return true;
}

//==============================================================================
void PregledBazePostavka::copyFromRacun (int racunId)
{
    // Loads another document's lines, then turns each one not deleted into a new line of this
    // document. Their id and racun still name the source, so both are replaced before the inserted
    // mark is set.
    sqlQuery (itemQuery() + juce::String (racunId));
    markRatesChosenByHand();
    const auto record = getRacun();
    for (int i = 0; auto* row = rowAt (i); ++i)
    {
        if (SQLtoXml::isDeleted (row))
            continue;
        row->setAttribute ("id", "0");
        row->setAttribute ("racun", getRacunId());
        row->setAttribute ("rtip", record.tip);
        SQLtoXml::setInserted (row);
    }
    if (racunId > 0 && editable)
        correctKolicinaSigns(); // the stock check joins here with stock booking
    updateTableContent();
}

// Points the loaded lines at racunId as new ones. Deleted lines get the new ids too but no
// inserted mark, so they stay deleted.
void PregledBazePostavka::copyToRacun (int racunId)
{
    for (int i = numRows - 1; i >= 0; --i)
    {
        auto* row = rowAt (i);
        if (row == nullptr)
            continue;
        row->setAttribute ("id", "0");
        row->setAttribute ("racun", racunId);
        if (! SQLtoXml::isDeleted (row))
            SQLtoXml::setInserted (row);
    }
    updateTableContent();
}

// Unlike copyToRacun this keeps each line's id and marks the lines not deleted as modified; it
// does not refresh the table.
void PregledBazePostavka::setRacunId (int racunId)
{
    for (int i = numRows - 1; i >= 0; --i)
    {
        auto* row = rowAt (i);
        if (row == nullptr)
            continue;
        row->setAttribute ("racun", racunId);
        if (! SQLtoXml::isDeleted (row))
            SQLtoXml::setModified (row);
    }
}

// Lines already at the wanted rate are skipped so they gain no modified mark: with 10 wanted, a
// line at 5 is changed and one at 10 is left alone.
void PregledBazePostavka::setPopust (double percent)
{
    const auto wanted = Percent::fromStoredDouble (percent).value_or (Percent());
    for (int i = numRows - 1; i >= 0; --i)
    {
        auto* row = rowAt (i);
        // A deleted line stays deleted when the buyer's discount changes.
        if (row == nullptr || SQLtoXml::isDeleted (row) || Percent::fromColumn (*row, "R") == wanted)
            continue;
        row->setAttribute ("R", wanted.toSql());
        SQLtoXml::setModified (row);
    }
    updateTableContent();
}

void PregledBazePostavka::setRtip (int tip)
{
    for (int i = numRows - 1; i >= 0; --i)
    {
        auto* row = rowAt (i);
        // A deleted line stays deleted when the document's kind changes.
        if (row == nullptr || SQLtoXml::isDeleted (row) || readInt (row, "rtip") == tip)
            continue;
        row->setAttribute ("rtip", tip);
        SQLtoXml::setModified (row);
    }
    // A new kind can turn the required sign: going from kind 1 to 2 makes a Kolicina of 3 into
    // minus 3. The table is refreshed from there only if some sign changed.
    correctKolicinaSigns();
}

// Switches the selected line's deleted mark: for a live line it asks first, for a deleted one it
// takes the mark off without asking. The row stays in the list either way.
bool PregledBazePostavka::deleteAction()
{
    vlog ("PregledBazePostavka::deleteAction", "here");
    auto* row = getSelectedRow();
    if (row == nullptr)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Nobena postavka ni izbrana"), this);
        return false;
    }
    const bool wasDeleted = SQLtoXml::isDeleted (row);
    if (! wasDeleted
        && askYesNoCancel (vindoro::kIconQuestion, TRANS ("DeletePostavko"), TRANS ("vprasanje brisi postavko"), this) != 1)
        return false;
    vlog ("PregledBazePostavka::deleteAction", "here ident: " + row->getStringAttribute ("Ident") + " ");
    SQLtoXml::setDeleted (row, ! wasDeleted);
    vlog ("PregledBazePostavka::deleteAction", wasDeleted ? "marked as non-deleted" : "marked as deleted");
    updateTableContent();
    repaint();
    return true;
}

bool PregledBazePostavka::deleteAllAction()
{
    if (numRows <= 0)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"), TRANS ("Racun ni postavk"), this);
        return false;
    }
    if (askYesNoCancel (vindoro::kIconQuestion, TRANS ("DeletePostavkoVse"), TRANS ("vprasanje brisi postavko vse"), this) != 1)
        return false;
    // Sets the mark rather than switching it as deleteAction does, so lines already deleted stay
    // deleted.
    for (int i = 0; auto* row = rowAt (i); ++i)
        SQLtoXml::setDeleted (row, true);
    updateTableContent();
    repaint();
    return true;
}

//==============================================================================
bool PregledBazePostavka::urediDDVniZavezanec() { return moveVat (vindoro::kVatKindNotLiable); }
bool PregledBazePostavka::urediDDVizvenEU() { return moveVat (vindoro::kVatKindOutsideEu); }
bool PregledBazePostavka::urediDDVEU() { return moveVat (vindoro::kVatKindEu); }

// Returns false when the wanted VAT kind is missing; the cells of rows that did change are rebound
// first in either case.
bool PregledBazePostavka::moveVat (int kind)
{
    const auto move = vindoro::moveItemsToVatKind (getData(), kind, DDV::getInstance());
    rebindVatCells (move.changed);
    return ! move.kindMissing;
}

bool PregledBazePostavka::urediDDVLokalno()
{
    // The helper gets a lookup from article number to VAT id instead of one fixed kind, and unlike
    // in moveVat no missing kind is reported, so the result is true.
    const auto move = vindoro::moveItemsToLocalVat (getData(), DDV::getInstance(),
                                                    [this] (int artikel) { return vindoro::articleVatId (*this, artikel); });
    rebindVatCells (move.changed);
    return true;
}

// Called right after a load. For a sale it works out which VAT target the buyer calls for and
// passes it on with the loaded rows and a lookup of each article's own VAT id. Without an owning
// document there is no buyer to judge by, so nothing is marked.
void PregledBazePostavka::markRatesChosenByHand()
{
    if (racun == nullptr)
        return;
    const int tip = racun->getRacun().tip;
    // With no company chosen no rate is given by the buyer, so none is chosen against it.
    if (! DocumentState::isSale (tip) || ! ownCompanyChosen())
        return;
    const auto decision = vindoro::vatForBuyer (tip, getPodjetje().tipdavka, racun->kupec, true);
    vindoro::markRatesChosenByHand (getData(), decision.target, DDV::getInstance(),
                                    [this] (int artikel) { return vindoro::articleVatId (*this, artikel); });
}

// The DDV cells hold combo boxes of their own, so after a change to the row attributes each
// affected combo is pointed at its row again.
void PregledBazePostavka::rebindVatCells (const juce::Array<juce::XmlElement*>& rows)
{
    if (rows.isEmpty())
        return;
    const int column = getColumnIdForAttributeName ("DDV");
    // A row scrolled out of view may have no cell component; the cast then gives null and the row
    // is skipped, as refreshComponentForCell supplies its combo when it is shown.
    for (int i = 0; auto* row = rowAt (i); ++i)
        if (rows.contains (row))
            if (auto* combo = dynamic_cast<DDVCombo*> (getTable().getCellComponent (column, i)))
                combo->setRowAndColumn (i, column);
}
