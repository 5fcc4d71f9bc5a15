#include "cellar/gui/PregledBazeParcela.h"
#include "cellar/gui/ParcelaEditor.h"

namespace
{
constexpr int kParcelaColumn = 2;
// The country shows by its code: its name and EU flag stay in the rows for the record only.
constexpr int kDrzavaImeColumn = 7;
constexpr int kDrzavaEuColumn = 9;
} // namespace

const TableColumnSpec& PregledBazeParcela::columnSpec()
{
    static const TableColumnSpec spec ("parcela_",
                                       { { "parcela", CellType::text, 10 }, { "vime", CellType::textCentred, 10 },
                                         { "vnaslov", CellType::textCentred, 10 }, { "gerkpid", CellType::textCentred, 10 },
                                         { "drzavaime", CellType::textCentred, 15 }, { "drzavakratica", CellType::textCentred, 10 },
                                         { "drzavaeu", CellType::yesNo, 5 } },
                                       { "parcelaid", "strankaid", "active", "drzavaid" });
    return spec;
}

PregledBazeParcela::PregledBazeParcela (bool canEdit)
    : RegisterBrowser (parcelaSelectSql, canEdit, columnSpec(),
                       { .nameColumn = "parcela",
                         .idColumn = "parcelaid",
                         .sortColumn = kParcelaColumn,
                         .hiddenColumns = { kDrzavaImeColumn, kDrzavaEuColumn },
                         .noRowText = TRANS ("Parcela ni izbrana"),
                         // A parcel just added or edited goes back to a picker as its choice.
                         .afterSave = AfterSave::pick,
                         .logName = "PregledBazeParcela" })
{
}

PregledBazeParcela::~PregledBazeParcela() = default;

ParcelaRecord PregledBazeParcela::interpretXml (const juce::XmlElement* row)
{
    return interpretParcelaXml (row);
}

VindorWindowAction* PregledBazeParcela::makeEditor (bool insert)
{
    // A new parcel starts from the selected one.
    return new ParcelaEditor (interpretXml (getSelectedRow()), insert);
}

juce::String PregledBazeParcela::editorTitle (bool insert) const
{
    return insert ? TRANS ("Dodaj Parcelo") : TRANS ("Uredi Parcelo");
}

int PregledBazeParcela::storedId (VindorWindowAction& editor)
{
    auto* parcelEditor = dynamic_cast<ParcelaEditor*> (&editor);
    return parcelEditor != nullptr ? parcelEditor->getParcela().id : 0;
}
